// Choosing the sale's customer: a search by name or phone (also with nothing typed), arrows
// and Enter or a click to pick, and a quick form to add a new customer who is then picked.
import { useEffect, useState, type FormEvent, type KeyboardEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import {
  SEARCH_TEXT_MAX_LENGTH,
  type CustomerWithBalance,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';

const SEARCH_DELAY_MS = 100;
const SEARCH_LIMIT = 12;

function useCustomerSearch(term: string): { results: CustomerWithBalance[]; error: unknown } {
  const [answer, setAnswer] = useState<{
    term: string;
    results: CustomerWithBalance[];
    error: unknown;
  } | null>(null);
  useEffect(() => {
    let live = true;
    const timer = window.setTimeout(() => {
      call('customers/search', { filter: { term }, limit: SEARCH_LIMIT }).then(
        (page) => live && setAnswer({ term, results: page.rows, error: null }),
        (error: unknown) => live && setAnswer({ term, results: [], error }),
      );
    }, SEARCH_DELAY_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [term]);
  // The last answer stays listed while the next one is on its way.
  return { results: answer?.results ?? [], error: answer?.error ?? null };
}

export function CustomerPicker({
  onCancel,
  onPick,
}: {
  onCancel(): void;
  onPick(customer: CustomerWithBalance): void;
}) {
  const { t, errorText, session } = useSignedIn();
  const [term, setTerm] = useState('');
  const [highlight, setHighlight] = useState({ term: '', index: 0 });
  const { results, error } = useCustomerSearch(term);
  const index = highlight.term === term ? Math.min(highlight.index, results.length - 1) : 0;
  const [creating, setCreating] = useState(false);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (results.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setHighlight({ term, index: (index + step + results.length) % results.length });
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const chosen = results[index];
      if (chosen) onPick(chosen);
    }
  };

  if (creating) {
    return <NewCustomerForm onCancel={() => setCreating(false)} onSaved={onPick} />;
  }

  return (
    <Modal
      title={t('chooseCustomer').replace(' (F9)', '')}
      onClose={onCancel}
      footer={
        session.permissions.includes('customer.manage') && (
          <Button onClick={() => setCreating(true)}>{t('newCustomer')}</Button>
        )
      }
    >
      <Input
        value={term}
        maxLength={SEARCH_TEXT_MAX_LENGTH}
        onChange={(event) => setTerm(event.target.value)}
        onKeyDown={onKeyDown}
        placeholder={`${t('name')} / ${t('phone')}`}
        aria-label={`${t('name')} / ${t('phone')}`}
        data-autofocus
        autoComplete="off"
      />
      {error !== null && <Alert>{errorText(error)}</Alert>}
      <ul className="pos-picker" role="listbox">
        {results.map((customer, i) => (
          <li
            key={customer.id}
            role="option"
            aria-selected={i === index}
            className={
              i === index ? 'pos-picker__item pos-picker__item--active' : 'pos-picker__item'
            }
            onClick={() => onPick(customer)}
          >
            <span className="pos-picker__name" dir="auto">
              {customer.name}
            </span>
            <bdi className="pos-picker__phone">{customer.phone}</bdi>
            {customer.balance !== 0 && (
              <Amount
                value={customer.balance}
                className={customer.balance > 0 ? 'pos-picker__debt' : undefined}
              />
            )}
          </li>
        ))}
      </ul>
    </Modal>
  );
}

// The few fields a cashier fills at the counter; the customer's full record is edited on the
// customers screen.
function NewCustomerForm({
  onCancel,
  onSaved,
}: {
  onCancel(): void;
  onSaved(customer: CustomerWithBalance): void;
}) {
  const { t, errorText } = useSignedIn();
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim() || busy) return;
    setBusy(true);
    setError(null);
    try {
      const created = await call('customers/create', {
        name: name.trim(),
        phone: phone.trim() || null,
      });
      // Read back with its balance, as the picker lists customers.
      onSaved(await call('customers/get', { customerId: created.id }));
    } catch (failure) {
      setError(errorText(failure));
      setBusy(false);
    }
  };

  return (
    <Modal
      title={t('newCustomer')}
      size="sm"
      onClose={onCancel}
      locked={busy}
      footer={
        <DialogActions
          form="pos-new-customer"
          confirmLabel={t('save')}
          onCancel={onCancel}
          busy={busy}
          disabled={!name.trim()}
        />
      }
    >
      <form id="pos-new-customer" className="pos-pay" onSubmit={(e) => void save(e)}>
        <Field label={t('name')} required>
          {(props) => (
            <Input
              {...props}
              value={name}
              onChange={(e) => setName(e.target.value)}
              data-autofocus
            />
          )}
        </Field>
        <Field label={t('phone')}>
          {(props) => (
            <Input {...props} type="tel" value={phone} onChange={(e) => setPhone(e.target.value)} />
          )}
        </Field>
        {error && <Alert>{error}</Alert>}
      </form>
    </Modal>
  );
}

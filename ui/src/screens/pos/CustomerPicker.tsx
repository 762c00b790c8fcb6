// Choosing the sale's customer: a search by name or phone (also with nothing typed), arrows
// and Enter or a click to pick, and a quick form to add a new customer who is then picked.
import { useState, type FormEvent, type KeyboardEvent } from 'react';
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
import { Listbox, useListbox } from '../../components/Listbox';
import { Modal } from '../../components/Modal';
import { useAction } from '../../kit/useAction';
import { useHostList } from '../../kit/useHostList';

const SEARCH_DELAY_MS = 100;
const SEARCH_LIMIT = 12;

export function CustomerPicker({
  onCancel,
  onPick,
}: {
  onCancel(): void;
  onPick(customer: CustomerWithBalance): void;
}) {
  const { t, errorText, can } = useSignedIn();
  const [term, setTerm] = useState('');
  // The last answer stays listed while the next one is on its way.
  const { rows: results, error } = useHostList(
    'customers/search',
    { filter: { term }, limit: SEARCH_LIMIT },
    { delayMs: SEARCH_DELAY_MS },
  );
  const list = useListbox(results.length, { resetKey: term });
  const [creating, setCreating] = useState(false);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (list.onArrowKey(event)) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      const chosen = results[list.active];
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
        can('customer.manage') && (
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
        {...list.comboboxProps}
        data-autofocus
        autoComplete="off"
      />
      {error !== null && <Alert>{errorText(error)}</Alert>}
      <Listbox
        state={list}
        items={results}
        itemKey={(customer) => customer.id}
        onPick={onPick}
        className="pos-picker"
        optionClassName="pos-picker__item"
      >
        {(customer) => (
          <>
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
          </>
        )}
      </Listbox>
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
  const { t } = useSignedIn();
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const save = useAction(async () => {
    const created = await call('customers/create', {
      name: name.trim(),
      phone: phone.trim() || null,
    });
    // Read back with its balance, as the picker lists customers.
    onSaved(await call('customers/get', { customerId: created.id }));
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (name.trim()) void save.run();
  };

  return (
    <Modal
      title={t('newCustomer')}
      size="sm"
      onClose={onCancel}
      locked={save.busy}
      footer={
        <DialogActions
          form="pos-new-customer"
          confirmLabel={t('save')}
          onCancel={onCancel}
          busy={save.busy}
          disabled={!name.trim()}
        />
      }
    >
      <form id="pos-new-customer" className="pos-pay" onSubmit={submit}>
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
        {save.failure && <Alert>{save.failure}</Alert>}
      </form>
    </Modal>
  );
}

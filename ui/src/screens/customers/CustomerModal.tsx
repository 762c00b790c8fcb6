// The customer form: the customer's details and, for a user who manages customers, the credit
// allowed (none, a limit, or no limit) and whether the customer is still active.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { CustomerWithBalance } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Checkbox } from '../../components/Checkbox';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { MoneyInput, parseMoneyText } from '../../components/MoneyInput';
import { Select } from '../../components/Select';
import { refuse, useAction } from '../../kit/useAction';

type CreditChoice = 'none' | 'limit' | 'unlimited';

function choiceOf(limit: number | null): CreditChoice {
  if (limit === null) return 'unlimited';
  return limit === 0 ? 'none' : 'limit';
}

// The limit's amount as it is typed back into the field (minor units, two decimals).
function amountText(limit: number | null): string {
  if (limit === null || limit === 0) return '';
  return `${Math.trunc(limit / 100)},${String(limit % 100).padStart(2, '0')}`;
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

export function CustomerModal({
  customer,
  onCancel,
  onSaved,
}: {
  customer: CustomerWithBalance | null;
  onCancel(): void;
  onSaved(): void;
}) {
  const { t, can, store } = useSignedIn();
  const manages = can('customer.manage');
  const [name, setName] = useState(customer?.name ?? '');
  const [phone, setPhone] = useState(customer?.phone ?? '');
  const [code, setCode] = useState(customer?.code ?? '');
  const [address, setAddress] = useState(customer?.address ?? '');
  const [note, setNote] = useState(customer?.note ?? '');
  const [credit, setCredit] = useState<CreditChoice>(
    customer ? choiceOf(customer.creditLimit) : 'none',
  );
  const [limitText, setLimitText] = useState(amountText(customer?.creditLimit ?? null));
  const [active, setActive] = useState(customer?.active ?? true);
  // The limit typed is no amount: said beside the field.
  const [limitRefused, setLimitRefused] = useState(false);

  const save = useAction(async () => {
    let creditLimit: number | null = credit === 'unlimited' ? null : 0;
    if (credit === 'limit') {
      const amount = await parseMoneyText(limitText, store.organization.currency);
      if (amount === null || amount < 0) {
        setLimitRefused(true);
        refuse('notAnAmount');
      }
      creditLimit = amount;
    }
    const fields = {
      name: name.trim(),
      phone: orNull(phone),
      code: orNull(code),
      address: orNull(address),
      note: orNull(note),
    };
    if (customer) {
      await call('customers/update', {
        customerId: customer.id,
        patch: manages ? { ...fields, creditLimit, active } : fields,
      });
    } else {
      await call('customers/create', manages ? { ...fields, creditLimit } : fields);
    }
    onSaved();
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    setLimitRefused(false);
    if (name.trim() !== '') void save.run();
  };

  return (
    <Modal
      title={customer?.name ?? t('newCustomer')}
      onClose={onCancel}
      locked={save.busy}
      footer={
        <DialogActions
          form="customer-form"
          confirmLabel={t('save')}
          onCancel={onCancel}
          busy={save.busy}
          disabled={name.trim() === ''}
        />
      }
    >
      <form id="customer-form" onSubmit={submit} className="customer-form">
        <Field label={t('name')} required>
          {(p) => <Input {...p} autoFocus value={name} onChange={(e) => setName(e.target.value)} />}
        </Field>
        <Field label={t('phone')}>
          {(p) => (
            <Input {...p} type="tel" value={phone} onChange={(e) => setPhone(e.target.value)} />
          )}
        </Field>
        <Field label={`Code (${t('optional')})`}>
          {(p) => (
            <Input {...p} kind="code" value={code} onChange={(e) => setCode(e.target.value)} />
          )}
        </Field>
        <Field label={t('address')}>
          {(p) => <Input {...p} value={address} onChange={(e) => setAddress(e.target.value)} />}
        </Field>
        {manages && (
          <>
            <Field label={t('creditLimit')}>
              {(p) => (
                <Select
                  {...p}
                  value={credit}
                  onChange={(e) => setCredit(e.target.value as CreditChoice)}
                >
                  <option value="none">{t('noCreditAllowed')}</option>
                  <option value="limit">{t('creditLimit')}…</option>
                  <option value="unlimited">{t('unlimitedCredit')}</option>
                </Select>
              )}
            </Field>
            <Field label={t('amount')} error={limitRefused ? t('notAnAmount') : undefined}>
              {(p) =>
                credit === 'limit' ? (
                  <MoneyInput
                    {...p}
                    value={limitText}
                    onChange={(text) => {
                      setLimitText(text);
                      setLimitRefused(false);
                    }}
                  />
                ) : (
                  <Input {...p} value="—" disabled />
                )
              }
            </Field>
          </>
        )}
        <Field label={t('notes')}>
          {(p) => <Input {...p} value={note} onChange={(e) => setNote(e.target.value)} />}
        </Field>
        {customer && manages && (
          <Checkbox checked={active} onChange={setActive}>
            {t('active')}
          </Checkbox>
        )}
        {save.failure && !limitRefused && <Alert>{save.failure}</Alert>}
      </form>
    </Modal>
  );
}

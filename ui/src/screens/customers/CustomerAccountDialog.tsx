// A customer's account: the balance and the credit still available, the loyalty points and
// their manual adjustment, a payment taken (cash goes into the open register), the history of
// credit sales and payments, and the statement actions.
import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type {
  CustomerPaymentMethod,
  CustomerStatement,
  CustomerWithBalance,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { DateText } from '../../components/DateText';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { MoneyInput, useParsedMoney } from '../../components/MoneyInput';
import { usePaymentMethodLabel } from '../../components/paymentMethod';
import { Select } from '../../components/Select';
import { Spinner } from '../../components/Spinner';
import { Table, type Column } from '../../components/Table';
import { useAction } from '../../kit/useAction';
import { accountHistory, type HistoryEntry } from './accountHistory';
import { CreditLimitText } from './CreditLimitText';
import { LoyaltyLine } from './LoyaltyLine';
import { StatementActions } from './StatementActions';

const METHODS: readonly CustomerPaymentMethod[] = ['CASH', 'CARD', 'TRANSFER', 'CHEQUE'];

// The amount typed back into the money field (minor units, two decimals).
function amountText(amount: number): string {
  const whole = Math.max(0, amount);
  return `${Math.trunc(whole / 100)},${String(whole % 100).padStart(2, '0')}`;
}

export function CustomerAccountDialog({
  customerId,
  onClose,
  onEdit,
}: {
  customerId: string;
  onClose(): void;
  onEdit(customer: CustomerWithBalance): void;
}) {
  const { t, can, errorText } = useSignedIn();
  const [statement, setStatement] = useState<CustomerStatement | null>(null);
  const [loadError, setLoadError] = useState<unknown>(null);
  const [paying, setPaying] = useState(false);

  const load = useCallback(() => {
    call('customers/history', { customerId }).then((s) => {
      setStatement(s);
      setLoadError(null);
    }, setLoadError);
  }, [customerId]);
  useEffect(load, [load]);

  if (!statement) {
    return (
      <Modal title={t('navCustomers')} onClose={onClose}>
        {loadError ? <Alert>{errorText(loadError)}</Alert> : <Spinner label={t('loading')} />}
      </Modal>
    );
  }
  const { customer } = statement;
  const limit = customer.creditLimit;

  return (
    <Modal
      title={
        <span className="customer-account__title">
          <span dir="auto">{customer.name}</span>
          <Amount
            value={customer.balance}
            className={customer.balance > 0 ? 'customers__debt' : 'customers__credit'}
          />
        </span>
      }
      onClose={onClose}
      footer={
        <>
          {can('customer.manage') && <Button onClick={() => onEdit(customer)}>{t('edit')}</Button>}
          {can('customer.payment') && !paying && (
            <Button variant="pay" onClick={() => setPaying(true)}>
              {t('recordPayment')}
            </Button>
          )}
        </>
      }
    >
      <div className="customer-account__head">
        {customer.phone && <bdi>{customer.phone}</bdi>}
        <span>
          {t('creditLimit')}: <CreditLimitText limit={limit} />
        </span>
        {limit !== null && limit > 0 && (
          <Badge tone="accent">
            {t('creditAvailable')}: <Amount value={Math.max(0, limit - customer.balance)} />
          </Badge>
        )}
      </div>
      <LoyaltyLine customerId={customer.id} />
      {paying && (
        <PaymentForm
          customerId={customer.id}
          balance={customer.balance}
          onCancel={() => setPaying(false)}
          onDone={() => {
            setPaying(false);
            load();
          }}
        />
      )}
      <h3>{t('statement')}</h3>
      <StatementActions kind="customer" id={customer.id} name={customer.name} />
      <AccountHistory entries={accountHistory(statement)} />
    </Modal>
  );
}

function PaymentForm({
  customerId,
  balance,
  onCancel,
  onDone,
}: {
  customerId: string;
  balance: number;
  onCancel(): void;
  onDone(): void;
}) {
  const { t, money } = useSignedIn();
  const methodLabel = usePaymentMethodLabel();
  const [text, setText] = useState(amountText(balance));
  const [method, setMethod] = useState<CustomerPaymentMethod>('CASH');
  const [reference, setReference] = useState('');
  const { amount } = useParsedMoney(text);
  const valid = typeof amount === 'number' && amount > 0;
  const pay = useAction(async (value: number) => {
    await call('customers/recordPayment', {
      customerId,
      amount: value,
      method,
      reference: reference.trim() || null,
    });
    setReference('');
    onDone();
  });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (valid) void pay.run(amount);
  };

  return (
    <form className="customer-account__form" onSubmit={submit} aria-label={t('recordPayment')}>
      <Field label={t('amount')}>
        {(p) => <MoneyInput {...p} autoFocus value={text} onChange={setText} />}
      </Field>
      <Field label={t('paymentMethod')}>
        {(p) => (
          <Select
            {...p}
            value={method}
            onChange={(e) => setMethod(e.target.value as CustomerPaymentMethod)}
          >
            {METHODS.map((m) => (
              <option key={m} value={m}>
                {methodLabel(m)}
              </option>
            ))}
          </Select>
        )}
      </Field>
      <Field label={t('reference')}>
        {(p) => <Input {...p} value={reference} onChange={(e) => setReference(e.target.value)} />}
      </Field>
      <Button type="button" onClick={onCancel} disabled={pay.busy}>
        {t('cancel')}
      </Button>
      <Button type="submit" variant="pay" disabled={!valid || pay.busy}>
        {t('confirm')}
        {valid ? ` · ${money(amount)}` : ''}
      </Button>
      {pay.failure && <Alert>{pay.failure}</Alert>}
    </form>
  );
}

function AccountHistory({ entries }: { entries: HistoryEntry[] }) {
  const { t } = useSignedIn();
  const methodLabel = usePaymentMethodLabel();
  const columns: Column<HistoryEntry>[] = [
    { key: 'at', header: t('date'), cell: (e) => <DateText value={e.at} /> },
    {
      key: 'what',
      header: t('stDocument'),
      cell: (e) =>
        e.kind === 'sale'
          ? `${t('receiptNumber')} ${e.receiptNumber}`
          : [t('paymentReceived'), methodLabel(e.payment.method), e.payment.reference]
              .filter(Boolean)
              .join(' · '),
    },
    {
      key: 'amount',
      header: t('amount'),
      numeric: true,
      cell: (e) =>
        e.kind === 'sale' ? (
          <Amount value={e.debit} className="customers__debt" />
        ) : (
          <Amount value={e.payment.amount} negative className="customers__credit" />
        ),
    },
  ];
  return (
    <div className="customer-account__history">
      <Table columns={columns} rows={entries} rowKey={(e) => e.id} empty={t('noItems')} />
    </div>
  );
}

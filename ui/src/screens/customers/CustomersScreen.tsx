// The customers page: customers searched as typed (name, phone, code) with their credit limit
// and balance, the customer form, and a customer's account opened from its row.
import { useState } from 'react';
import { useSignedIn } from '../../app/appState';
import type { CustomerWithBalance } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Input } from '../../components/Input';
import { Page } from '../../components/Page';
import { Table, type Column } from '../../components/Table';
import { useHostList } from '../../kit/useHostList';
import { CustomerAccountDialog } from './CustomerAccountDialog';
import { CustomerModal } from './CustomerModal';
import { CreditLimitText } from './CreditLimitText';
import './CustomersScreen.css';

const SEARCH_DELAY_MS = 120;
// The first rows of the answer; the search narrows a longer list.
const LIST_LIMIT = 200;

type Dialog =
  { kind: 'form'; customer: CustomerWithBalance | null } | { kind: 'account'; customerId: string };

export function CustomersScreen() {
  const { t, can } = useSignedIn();
  const [term, setTerm] = useState('');
  const [withDebtOnly, setWithDebtOnly] = useState(false);
  const [reload, setReload] = useState(0);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const closeAndReload = () => {
    setDialog(null);
    setReload((n) => n + 1);
  };
  const placeholder = `${t('search')} (${[t('name'), t('phone')]
    .map((s) => s.toLowerCase())
    .join(', ')})`;

  return (
    <Page
      title={t('navCustomers')}
      actions={
        <Button
          size="sm"
          variant="primary"
          onClick={() => setDialog({ kind: 'form', customer: null })}
        >
          + {t('newCustomer')}
        </Button>
      }
      toolbar={
        <div className="customers__toolbar">
          <Input
            type="search"
            autoFocus
            className="customers__search"
            aria-label={t('search')}
            placeholder={placeholder}
            value={term}
            onChange={(e) => setTerm(e.target.value)}
          />
          <Checkbox checked={withDebtOnly} onChange={setWithDebtOnly}>
            {t('withDebtOnly')}
          </Checkbox>
        </div>
      }
    >
      {/* A saved dialog asks the list again: a new key starts a fresh asking. */}
      <CustomerRows
        key={reload}
        term={term}
        withDebtOnly={withDebtOnly}
        includeInactive={can('customer.manage')}
        onOpen={(customerId) => setDialog({ kind: 'account', customerId })}
      />
      {dialog?.kind === 'form' && (
        <CustomerModal
          customer={dialog.customer}
          onCancel={() => setDialog(null)}
          onSaved={closeAndReload}
        />
      )}
      {dialog?.kind === 'account' && (
        <CustomerAccountDialog
          customerId={dialog.customerId}
          onClose={closeAndReload}
          onEdit={(customer) => setDialog({ kind: 'form', customer })}
        />
      )}
    </Page>
  );
}

function CustomerRows({
  term,
  withDebtOnly,
  includeInactive,
  onOpen,
}: {
  term: string;
  withDebtOnly: boolean;
  includeInactive: boolean;
  onOpen(customerId: string): void;
}) {
  const { t, errorText } = useSignedIn();
  const { rows, error } = useHostList(
    'customers/search',
    { filter: { term, withDebtOnly, includeInactive }, limit: LIST_LIMIT },
    { delayMs: SEARCH_DELAY_MS },
  );
  const owed = rows.reduce((sum, c) => sum + Math.max(0, c.balance), 0);

  const columns: Column<CustomerWithBalance>[] = [
    {
      key: 'name',
      header: t('name'),
      rowHeader: true,
      cell: (c) => (
        <>
          <span>{c.name}</span>
          {c.code && <span className="customers__code">{c.code}</span>}
        </>
      ),
    },
    { key: 'phone', header: t('phone'), cell: (c) => c.phone ?? '—' },
    {
      key: 'limit',
      header: t('creditLimit'),
      numeric: true,
      cell: (c) => <CreditLimitText limit={c.creditLimit} short />,
    },
    {
      key: 'balance',
      header: t('balance'),
      numeric: true,
      cell: (c) => (
        <Amount value={c.balance} className={c.balance > 0 ? 'customers__debt' : undefined} />
      ),
    },
  ];

  return (
    <>
      {error !== null && error !== undefined && <Alert>{errorText(error)}</Alert>}
      <Table
        columns={columns}
        rows={rows}
        rowKey={(c) => c.id}
        empty={t('noItems')}
        rowAttributes={(c) => ({
          className: `customers__row${c.active ? '' : ' customers__row--inactive'}`,
          tabIndex: 0,
          'data-testid': `customer-${c.id}`,
          onClick: () => onOpen(c.id),
          onKeyDown: (e) => {
            if (e.key === 'Enter') onOpen(c.id);
          },
        })}
      />
      {owed > 0 && (
        <div className="customers__total" data-testid="customers-owed">
          <span>{t('balance')}</span>
          <Amount value={owed} className="customers__debt" />
        </div>
      )}
    </>
  );
}

import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type {
  CustomerStatement,
  CustomerWithBalance,
  Permission,
  SignInResult,
} from '../../bridge/operations.generated';
import { CASHIER_SIGN_IN, OWNER_SIGN_IN } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { renderSignedIn } from '../../test/signIn';
import { accountHistory } from './accountHistory';
import { statementFileName } from './StatementActions';

const MANAGER = {
  ...OWNER_SIGN_IN,
  session: {
    ...OWNER_SIGN_IN.session,
    permissions: ['customer.view', 'customer.manage', 'customer.payment'] satisfies Permission[],
  },
};
const CASHIER = {
  ...CASHIER_SIGN_IN,
  session: {
    ...CASHIER_SIGN_IN.session,
    permissions: ['customer.view', 'pos.sell'] satisfies Permission[],
  },
};

const customer = (over: Partial<CustomerWithBalance>): CustomerWithBalance => ({
  id: 'c1',
  organizationId: 'org-1',
  code: null,
  name: 'Karim Benali',
  phone: '0550 12 34 56',
  email: null,
  address: null,
  createdAt: 0,
  updatedAt: 0,
  taxId: null,
  creditLimit: 0,
  active: true,
  note: null,
  balance: 0,
  ...over,
});

const DEBTOR = customer({ creditLimit: 1_000_000, balance: 1_200_000 });
const STATEMENT: CustomerStatement = {
  customer: DEBTOR,
  sales: [
    {
      id: 's1',
      receiptNumber: 'ALG1-P01-000041',
      createdAt: Date.UTC(2027, 0, 1, 9),
      total: 800_000,
      onCredit: 600_000,
      refundedToAccount: 100_000,
    },
    {
      id: 's2',
      receiptNumber: 'ALG1-P01-000042',
      createdAt: Date.UTC(2027, 0, 1, 10),
      total: 50_000,
      onCredit: 0,
      refundedToAccount: 0,
    },
  ],
  payments: [
    {
      id: 'p1',
      organizationId: 'org-1',
      storeId: 'store-1',
      customerId: 'c1',
      method: 'TRANSFER',
      amount: 200_000,
      reference: 'VIR-7',
      registerSessionId: null,
      userId: 'user-owner',
      createdAt: Date.UTC(2027, 0, 1, 11),
    },
  ],
};

function customersHost(signIn: SignInResult, rows: CustomerWithBalance[], loyaltyEnabled = true) {
  return installSignedInHost({
    'auth/loginWithPin': () => signIn,
    'customers/search': () => ({ rows, next: null }),
    'customers/create': (c) => ({ ...customer({}), ...c, id: 'c9', searchText: '' }),
    'customers/update': () => null,
    'customers/history': () => STATEMENT,
    'customers/recordPayment': (r) => ({ ...STATEMENT.payments[0]!, ...r, reference: null }),
    'loyalty/getSettings': () => ({
      enabled: loyaltyEnabled,
      amountPerPoint: 10000,
      pointValue: 100,
      minRedeem: 0,
    }),
    'loyalty/balance': () => ({ customerId: 'c1', points: 120 }),
    'loyalty/adjust': () => null,
  });
}

async function openPage(name: string) {
  await renderSignedIn(name, '/login/', '/customers/');
  await screen.findByRole('heading', { name: 'Clients' });
}

describe('customers page', () => {
  it('lists customers with their limit, balance and the sum owed, searched as typed', async () => {
    const host = customersHost(MANAGER, [
      DEBTOR,
      customer({
        id: 'c2',
        name: 'Épicerie du Port',
        code: 'EP-1',
        creditLimit: null,
        balance: -5000,
      }),
      customer({ id: 'c3', name: 'Nadia', phone: null, balance: 30_000, active: false }),
    ]);
    await openPage('Karim Benali');
    const row = await screen.findByTestId('customer-c2');
    expect(row.textContent).toContain('EP-1');
    expect(row.textContent).toContain('∞');
    expect(screen.getByTestId('customer-c3').textContent).toContain('—');
    expect(screen.getByTestId('customer-c3').className).toContain('inactive');
    // Only what is owed adds up: 12 000,00 + 300,00; the shop's own debt of 50,00 does not.
    expect(screen.getByTestId('customers-owed').textContent).toMatch(/12\s?300,00/);

    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '0550' } });
    await waitFor(() =>
      expect(host.callsOf('customers/search').at(-1)?.args).toEqual({
        filter: { term: '0550', withDebtOnly: false, includeInactive: true },
        limit: 200,
      }),
    );
  });

  it('lets a cashier create a customer without any credit field', async () => {
    const host = customersHost(CASHIER, []);
    await openPage('Samia Haddad');
    fireEvent.click(screen.getByRole('button', { name: /Nouveau client/ }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).queryByLabelText('Plafond de crédit')).toBeNull();
    fireEvent.change(within(dialog).getByLabelText(/Nom/), { target: { value: ' Lina ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(host.callsOf('customers/create')).toHaveLength(1));
    expect(host.callsOf('customers/create')[0]!.args).toEqual({
      name: 'Lina',
      phone: null,
      code: null,
      address: null,
      note: null,
    });
  });

  it('saves a switch from a limit to unlimited credit as a null limit', async () => {
    const host = customersHost(MANAGER, [DEBTOR]);
    await openPage('Karim Benali');
    fireEvent.click(await screen.findByTestId('customer-c1'));
    fireEvent.click(await screen.findByRole('button', { name: 'Modifier' }));
    const dialog = await screen.findByRole('dialog');
    const select = within(dialog).getByLabelText(/Plafond de crédit/);
    expect((select as HTMLSelectElement).value).toBe('limit');
    fireEvent.change(select, { target: { value: 'unlimited' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(host.callsOf('customers/update')).toHaveLength(1));
    expect(host.callsOf('customers/update')[0]!.args).toMatchObject({
      customerId: 'c1',
      patch: { creditLimit: null, active: true },
    });
  });

  it('shows the account: credit available never below 0, history, a payment taken', async () => {
    const host = customersHost(MANAGER, [DEBTOR]);
    await openPage('Karim Benali');
    fireEvent.click(await screen.findByTestId('customer-c1'));
    const dialog = await screen.findByRole('dialog');
    await within(dialog).findByText(/★/);
    const available = within(dialog).getByText(/Crédit disponible/).textContent ?? '';
    expect(available).toMatch(/\b0,00/);
    expect(available).not.toMatch(/[-−]|2\s?000/);
    expect(within(dialog).getByText(/VIR-7/)).toBeTruthy();
    // The sale with no credit part is not listed; the other once, less its refund.
    expect(within(dialog).queryByText(/000042/)).toBeNull();
    const sale = within(dialog)
      .getByText(/000041/)
      .closest('tr')!;
    expect(sale.textContent).toMatch(/5\s?000,00/);

    fireEvent.click(
      within(dialog).getByRole('button', { name: /Enregistrer un paiement|paiement/ }),
    );
    const amount = within(dialog).getByLabelText('Montant') as HTMLInputElement;
    expect(amount.value).toBe('12000,00');
    fireEvent.change(amount, { target: { value: '2500' } });
    const confirm = await within(dialog).findByRole('button', { name: /2\s?500,00/ });
    await act(async () => fireEvent.click(confirm));
    await waitFor(() => expect(host.callsOf('customers/recordPayment')).toHaveLength(1));
    expect(host.callsOf('customers/recordPayment')[0]!.args).toEqual({
      customerId: 'c1',
      amount: 250_000,
      method: 'CASH',
      reference: null,
    });
    await waitFor(() => expect(host.callsOf('customers/history')).toHaveLength(2));
  });

  it('adjusts loyalty points, and hides them when the programme is off', async () => {
    const host = customersHost(MANAGER, [DEBTOR]);
    await openPage('Karim Benali');
    fireEvent.click(await screen.findByTestId('customer-c1'));
    const line = await screen.findByTestId('loyalty-line');
    fireEvent.click(within(line).getByRole('button'));
    fireEvent.change(within(line).getByPlaceholderText('+50 / -20'), { target: { value: '-2a0' } });
    expect((within(line).getByPlaceholderText('+50 / -20') as HTMLInputElement).value).toBe('-20');
    fireEvent.change(within(line).getByLabelText(/Motif|raison/i), {
      target: { value: 'Erreur de caisse' },
    });
    fireEvent.submit(within(line).getByPlaceholderText('+50 / -20').closest('form')!);
    await waitFor(() => expect(host.callsOf('loyalty/adjust')).toHaveLength(1));
    expect(host.callsOf('loyalty/adjust')[0]!.args).toEqual({
      customerId: 'c1',
      points: -20,
      reason: 'Erreur de caisse',
    });
  });

  it('hides the loyalty line while the programme is disabled', async () => {
    customersHost(MANAGER, [DEBTOR], false);
    await openPage('Karim Benali');
    fireEvent.click(await screen.findByTestId('customer-c1'));
    await screen.findByText(/VIR-7/);
    expect(screen.queryByTestId('loyalty-line')).toBeNull();
  });
});

describe('account helpers', () => {
  it('names the statement file after the account, with runs of other characters as "-"', () => {
    expect(statementFileName('Épicerie Le  Coin', '2027-01-02')).toBe(
      'releve-Épicerie-Le-Coin-2027-01-02.xlsx',
    );
    expect(statementFileName('متجر النور', '2027-01-02')).toBe('releve-متجر-النور-2027-01-02.xlsx');
    expect(statementFileName('x'.repeat(60), 'd')).toBe(`releve-${'x'.repeat(40)}-d.xlsx`);
  });

  it('lists history newest first', () => {
    expect(accountHistory(STATEMENT).map((e) => e.id)).toEqual(['p1', 's1']);
  });
});

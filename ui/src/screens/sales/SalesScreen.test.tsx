import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type {
  DayClosing,
  Permission,
  SaleDetail,
  SaleListEntry,
} from '../../bridge/operations.generated';
import { HostFailure } from '../../test/fakeHost';
import { OWNER_SIGN_IN } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { amount } from '../../test/amountMatcher';
import { renderSignedIn } from '../../test/signIn';

const NBSP = '\u00a0';
const NNBSP = '\u202f';
// 2027-01-01 10:15 and 2027-01-02 09:05 in Algiers.
const YESTERDAY = Date.UTC(2027, 0, 1, 9, 15);
const TODAY = Date.UTC(2027, 0, 2, 8, 5);

const OWNER = {
  ...OWNER_SIGN_IN,
  session: {
    ...OWNER_SIGN_IN.session,
    permissions: [
      'sale.view_own',
      'sale.view_all',
      'sale.reprint',
      'return.create',
      'return.override',
      'report.view',
    ] satisfies Permission[],
  },
};

const entry = (over: Partial<SaleListEntry>): SaleListEntry => ({
  id: 's1',
  receiptNumber: 'ALG1-P01-000041',
  createdAt: TODAY,
  total: 150000,
  cashierName: 'Samia Haddad',
  itemCount: 3000,
  refunded: 0,
  ...over,
});

function detailOf(over: { printCount?: number; returnedQuantity?: number } = {}): SaleDetail {
  return {
    sale: {
      id: 's1',
      organizationId: 'org-1',
      storeId: 'store-1',
      deviceId: 'device-1',
      cashierId: 'user-cashier',
      registerSessionId: null,
      customerId: null,
      receiptSeq: 41,
      receiptNumber: 'ALG1-P01-000041',
      status: 'COMPLETED',
      currency: 'DZD',
      pricesIncludeTax: true,
      subtotal: 150000,
      discount: 0,
      tax: 0,
      total: 150000,
      paid: 200000,
      changeGiven: 50000,
      paymentStatus: 'PAID',
      createdAt: YESTERDAY,
    },
    cashierName: 'Samia Haddad',
    customerName: null,
    lines: [
      {
        id: 'line-1',
        organizationId: 'org-1',
        saleId: 's1',
        lineNo: 1,
        productId: 'p1',
        sku: 'SAV',
        barcode: null,
        productName: 'Savon',
        unit: 'PCS',
        quantity: 2000,
        unitPrice: 50000,
        unitCost: 0,
        vatRateBp: 1900,
        discount: 0,
        tax: 0,
        total: 100000,
        promotionId: null,
        promotionName: null,
        returnedQuantity: over.returnedQuantity ?? 0,
        refunded: 0,
        refundedTax: 0,
      },
      {
        id: 'line-2',
        organizationId: 'org-1',
        saleId: 's1',
        lineNo: 2,
        productId: 'p2',
        sku: 'POM',
        barcode: null,
        productName: 'Pommes',
        unit: 'KG',
        quantity: 250,
        unitPrice: 200000,
        unitCost: 0,
        vatRateBp: 0,
        discount: 0,
        tax: 0,
        total: 50000,
        promotionId: null,
        promotionName: null,
        returnedQuantity: 0,
        refunded: 0,
        refundedTax: 0,
      },
    ],
    payments: [
      {
        id: 'pay-1',
        organizationId: 'org-1',
        storeId: 'store-1',
        saleId: 's1',
        method: 'CASH',
        amount: 150000,
        tendered: 200000,
        change: 50000,
        createdAt: YESTERDAY,
      },
    ],
    returns: [],
    printCount: over.printCount ?? 0,
  };
}

function salesHost(extra: Parameters<typeof installSignedInHost>[0] = {}) {
  return installSignedInHost({
    'auth/loginWithPin': () => OWNER,
    'sales/list': ({ filter }) => ({
      rows: filter?.receiptNumber
        ? [entry({ createdAt: YESTERDAY })]
        : [entry({ id: 's0', receiptNumber: 'ALG1-P01-000042', refunded: 50000 }), entry({})],
      next: null,
    }),
    'sales/getDetail': () => detailOf(),
    ...extra,
  });
}

const listFilters = (host: ReturnType<typeof salesHost>) =>
  host.callsOf('sales/list').map((c) => c.args);

describe('sales screen', () => {
  it('lists the day, or searches every day by number, and opens a row from the keyboard', async () => {
    const host = salesHost();
    await renderSignedIn('Karim Benali', '/login/', '/sales/');
    const rows = await screen.findAllByTestId('sale-row');
    expect(rows).toHaveLength(2);
    // Browsing a day shows the time only; the refunded part is under the total.
    expect(within(rows[0]!).getByText('09:05')).toBeTruthy();
    expect(within(rows[0]!).getByText(amount('−500,00 DA'))).toBeTruthy();
    expect(screen.getByTestId('sales-foot').textContent).toBe(`2 × ventes2${NNBSP}500,00${NBSP}DA`);
    const search = screen.getByTestId('sales-search');
    expect(document.activeElement).toBe(search);
    fireEvent.change(search, { target: { value: ' 0041 ' } });
    await waitFor(() => expect(screen.getAllByTestId('sale-row')).toHaveLength(1));
    // Searching shows the date too.
    expect(screen.getByText('01/01/2027 10:15')).toBeTruthy();
    fireEvent.change(search, { target: { value: '' } });
    await waitFor(() => expect(screen.getAllByTestId('sale-row')).toHaveLength(2));
    expect(listFilters(host).slice(-2)).toEqual([
      { filter: { receiptNumber: '0041' }, limit: 50 },
      { filter: { day: expect.stringMatching(/^\d{4}-\d\d-\d\d$/) }, limit: 500 },
    ]);

    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'Enter' });
    await screen.findByRole('dialog');
    expect(host.callsOf('sales/getDetail').at(-1)?.args).toEqual({ saleId: 's1' });
  });

  it('prints a receipt never printed as an original, then reprints it as a copy', async () => {
    let printed = 0;
    const host = salesHost({
      'sales/getDetail': () => detailOf({ printCount: printed }),
      'receipts/printSale': () => {
        printed += 1;
        return printed === 1
          ? { ok: true, error: null, code: null }
          : { ok: false, error: 'x', code: 'UNAVAILABLE' };
      },
    });
    await renderSignedIn('Karim Benali', '/login/', '/sales/');
    fireEvent.click((await screen.findAllByTestId('sale-row'))[1]!);
    fireEvent.click(await screen.findByRole('button', { name: /Imprimer le ticket/ }));
    expect((await screen.findByRole('status')).textContent).toBe('✓');
    // Read again: printed once, the button now makes copies (P on the keyboard).
    await screen.findByRole('button', { name: /Réimprimer/ });
    act(() => {
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', bubbles: true }));
    });
    await waitFor(() => expect(host.callsOf('receipts/printSale')).toHaveLength(2));
    expect(host.callsOf('receipts/printSale').map((c) => c.args)).toEqual([
      { saleId: 's1', options: { reprint: false, openDrawer: false, language: 'fr' } },
      { saleId: 's1', options: { reprint: true, openDrawer: false, language: 'fr' } },
    ]);
    expect((await screen.findByRole('alert')).textContent).toMatch(/^Ticket non imprimé /);
  });

  it('returns within what is left, shows the host’s refusal in the dialog, then succeeds', async () => {
    let refuse = true;
    const host = salesHost({
      'sales/createReturn': () => {
        if (refuse) {
          refuse = false;
          throw new HostFailure('RETURN_EXCEEDS_SOLD', 'Cannot return more than was sold', {
            remaining: 0,
          });
        }
        return { returnId: 'r1', returnNumber: 'R-ALG1-P01-000001', totalRefund: 50000 };
      },
      'receipts/printReturn': () => ({ ok: true, error: null, code: null }),
    });
    await renderSignedIn('Karim Benali', '/login/', '/sales/');
    fireEvent.click((await screen.findAllByTestId('sale-row'))[1]!);
    fireEvent.click(await screen.findByRole('button', { name: /Retourner des articles/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Retourner des articles' });
    expect(document.activeElement).toBe(within(dialog).getByLabelText(/Motif du retour/));
    const confirm = () => within(dialog).getByRole('button', { name: /Valider le retour/ });
    const plusSoap = within(dialog).getByRole('button', { name: '+ Savon' });
    fireEvent.click(plusSoap);
    fireEvent.click(plusSoap);
    expect(plusSoap).toHaveProperty('disabled', true); // 2 of 2 pieces
    fireEvent.click(within(dialog).getByRole('button', { name: '− Savon' }));
    // 0,25 kg goes back in tenths only.
    const plusApples = within(dialog).getByRole('button', { name: '+ Pommes' });
    fireEvent.click(plusApples);
    fireEvent.click(plusApples);
    expect(plusApples).toHaveProperty('disabled', true);
    expect(confirm()).toHaveProperty('disabled', true); // no reason yet
    fireEvent.click(within(dialog).getAllByRole('checkbox')[0]!);
    fireEvent.change(within(dialog).getByLabelText(/Motif du retour/), {
      target: { value: 'Abîmé' },
    });
    expect(confirm().textContent).toBe(`Valider le retour · 900,00${NBSP}DA`);
    fireEvent.click(confirm());

    expect(await within(dialog).findByRole('alert')).toHaveProperty(
      'textContent',
      'Impossible de retourner plus que la quantité vendue.',
    );
    fireEvent.click(confirm());
    expect((await screen.findByRole('status')).textContent).toBe('Retour enregistré');
    expect(host.callsOf('sales/createReturn').at(-1)?.args).toEqual({
      saleId: 's1',
      reason: 'Abîmé',
      refundMethod: 'CASH',
      lines: [
        { saleLineId: 'line-1', quantity: 1000, restock: false },
        { saleLineId: 'line-2', quantity: 200, restock: true },
      ],
    });
    expect(host.callsOf('receipts/printReturn').at(-1)?.args).toEqual({
      returnId: 'r1',
      reprint: false,
      language: 'fr',
    });
    // The detail was read again after the refusal and after the return, the list once more.
    expect(host.callsOf('sales/getDetail')).toHaveLength(3);
  });

  it('hides the return button once everything came back', async () => {
    salesHost({
      'sales/getDetail': () => {
        const d = detailOf({ returnedQuantity: 2000 });
        d.lines[1]!.returnedQuantity = 250;
        return d;
      },
    });
    await renderSignedIn('Karim Benali', '/login/', '/sales/');
    fireEvent.click((await screen.findAllByTestId('sale-row'))[1]!);
    await screen.findByRole('button', { name: /Imprimer le ticket/ });
    expect(screen.queryByRole('button', { name: /Retourner des articles/ })).toBeNull();
    expect(screen.getAllByText('retourné', { exact: false })).toHaveLength(2);
  });

  it('shows the day’s closing at a glance and prints it in the interface language', async () => {
    const closing: DayClosing = {
      day: '2027-01-02',
      from: 0,
      to: 0,
      currency: 'DZD',
      sales: 3,
      takings: 496000,
      discounts: 0,
      returns: 1,
      refunds: 109000,
      net: 387000,
      tax: 18000,
      tenders: [{ method: 'CASH', amount: 346000, documents: 2 }],
      refundMethods: [{ method: 'CARD', amount: 109000, documents: 1 }],
      vatRates: [
        {
          vatRateBp: 900,
          sales: 327000,
          salesTax: 27000,
          refunds: 109000,
          refundedTax: 9000,
          base: 200000,
          tax: 18000,
        },
      ],
      drawers: [
        {
          registerSessionId: 'rs1',
          deviceCode: 'P01',
          openedAt: 0,
          closedAt: TODAY,
          expected: 327000,
          counted: 320000,
          difference: -7000,
        },
      ],
      expectedCash: 327000,
      countedCash: 320000,
      cashDifference: -7000,
      cashiers: [
        {
          userId: 'u',
          name: 'Samia Haddad',
          sales: 3,
          takings: 496000,
          returns: 1,
          refunds: 109000,
        },
      ],
    };
    const host = salesHost({
      'closing/report': () => closing,
      'closing/print': () => ({ ok: true, error: null, code: null }),
    });
    await renderSignedIn('Karim Benali', '/login/', '/sales/');
    fireEvent.click(await screen.findByRole('button', { name: 'Clôture du jour' }));
    const report = await screen.findByTestId('day-closing');
    expect(within(report).getByText('Net encaissé').nextSibling?.textContent).toBe(
      `3${NNBSP}870,00${NBSP}DA`,
    );
    expect(within(report).getByText('9 %')).toBeTruthy();
    expect(within(report).getByText(amount('-70,00 DA'))).toBeTruthy();
    expect(within(report).getByText('Remboursé · Carte')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer la clôture' }));
    expect((await within(report).findByRole('status')).textContent).toBe('✓');
    const day = (host.callsOf('closing/report')[0]?.args as { day: string }).day;
    expect(host.callsOf('closing/print')[0]?.args).toEqual({ day, language: 'fr' });
  });
});

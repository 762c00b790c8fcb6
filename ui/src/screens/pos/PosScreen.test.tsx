import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { cleanup } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import type {
  CartAddition,
  CartQuote,
  CheckoutRequest,
  Session,
} from '../../bridge/operations.generated';
import { PAGES } from '../../app/pages';
import { aProduct, fakeSettlement } from '../../test/builders';
import { HostFailure, type Handlers } from '../../test/fakeHost';
import { OWNER_SESSION, OWNER_SIGN_IN } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { amount } from '../../test/amountMatcher';
import { renderSignedIn } from '../../test/signIn';

const MILK = aProduct({
  id: 'p-milk',
  sku: 'LAIT1L',
  barcode: '6130001000012',
  name: 'Lait Candia 1 L',
  purchasePrice: 9000,
  sellingPrice: 12000,
  vatRateBp: 900,
  stock: 50000,
});

// Prices each line at its catalogue price; the real rules are the host's and tested there.
function quoteOf(request: CheckoutRequest, extra = 0): CartQuote {
  const lines = request.lines.map((l) => {
    const gross = Math.round((MILK.sellingPrice * l.quantity) / 1000) + extra;
    return {
      productId: l.productId,
      productName: MILK.name,
      quantity: l.quantity,
      unitPrice: MILK.sellingPrice,
      vatRateBp: 900,
      gross,
      discount: 0,
      tax: 0,
      total: gross,
      promotionId: null,
      promotionName: null,
    };
  });
  const subtotal = lines.reduce((s, l) => s + l.total, 0);
  return {
    lines,
    subtotal,
    discount: 0,
    tax: 0,
    total: subtotal,
    itemCount: request.lines.reduce((s, l) => s + l.quantity, 0),
    pointsRedeemed: 0,
    redeemedValue: 0,
    pointsEarned: 0,
    maxRedeemable: 0,
    maxRedeemableValue: 0,
    payment: fakeSettlement(subtotal, request.tenders ?? []),
    credit: null,
  };
}

// The host's answer to a scan of milk: one more piece on its line, or a new line.
function milkAdded(cart: CheckoutRequest): CartAddition {
  const at = cart.lines.findIndex((l) => l.productId === MILK.id);
  const line = at < 0 ? cart.lines.length : at;
  const quantity = (cart.lines[line]?.quantity ?? 0) + 1000;
  const lines = [...cart.lines];
  lines[line] = { productId: MILK.id, quantity };
  return { code: MILK.barcode, product: MILK, line, quantity, quote: quoteOf({ ...cart, lines }) };
}

function tillHost(
  checkout: (request: CheckoutRequest) => unknown = () => SALE,
  extra: Handlers = {},
) {
  return installSignedInHost({
    'register/getOpenSession': () => ({
      id: 'rs-1',
      organizationId: 'org-1',
      storeId: 'store-1',
      deviceId: 'device-1',
      status: 'OPEN',
      openedBy: 'user-cashier',
      openedAt: 0,
      openingFloat: 0,
      closedBy: null,
      closedAt: null,
      expectedCash: null,
      countedCash: null,
      difference: null,
      note: null,
    }),
    'checkout/scan': ({ code, cart }) =>
      code === MILK.barcode
        ? milkAdded(cart)
        : { code, product: null, line: null, quantity: null, quote: null },
    'products/search': () => [],
    'checkout/quote': (request) => quoteOf(request),
    'checkout/checkout': (request) => checkout(request) as never,
    ...extra,
  });
}

const SALE = {
  saleId: 'sale-1',
  receiptNumber: 'ALG1-P01-000042',
  total: 36000,
  change: 4000,
  duplicate: false,
  loyalty: null,
};

const search = () => screen.getByTestId('pos-search');

function scanIntoSearch(code: string) {
  fireEvent.change(search(), { target: { value: code } });
  fireEvent.keyDown(search(), { key: 'Enter' });
}

describe('the till', () => {
  beforeEach(() => window.localStorage.clear());

  it('merges three scans, keeps the cart through a refused checkout and retries the same sale', async () => {
    let attempts = 0;
    const host = tillHost(() => {
      attempts += 1;
      if (attempts === 1) throw new HostFailure('INSUFFICIENT_STOCK', 'Lait Candia 1 L: 2 left');
      return SALE;
    });
    await renderSignedIn('Samia Haddad');
    await waitFor(() => expect(document.activeElement).toBe(search()));
    for (let i = 0; i < 3; i++) scanIntoSearch(MILK.barcode ?? '');
    await waitFor(() => expect(screen.getByTestId('cart-qty').textContent).toBe('3'));
    await waitFor(() => expect(screen.getAllByText(amount('360,00 DA')).length).toBeGreaterThan(0));

    fireEvent.keyDown(window, { key: 'F4' });
    const dialog = await screen.findByRole('dialog', { name: 'Encaisser · Espèces' });
    const received = within(dialog).getByLabelText('Montant reçu');
    expect((received as HTMLInputElement).value).toBe('360,00');
    fireEvent.change(received, { target: { value: '400' } });
    await within(dialog).findByText(amount('40,00 DA'));
    fireEvent.submit(received.closest('form') as HTMLFormElement);
    await within(dialog).findByText('Stock insuffisant. (Lait Candia 1 L: 2 left)');
    expect(screen.getAllByTestId('cart-line')).toHaveLength(1);

    fireEvent.submit(received.closest('form') as HTMLFormElement);
    const done = await screen.findByRole('dialog', { name: 'Vente terminée' });
    expect(within(done).getByTestId('receipt-number').textContent).toBe(SALE.receiptNumber);
    const [first, second] = host.callsOf('checkout/checkout').map((c) => c.args as CheckoutRequest);
    expect(second?.saleId).toBe(first?.saleId);
    expect(second?.tenders).toEqual([{ method: 'CASH', amount: 40000 }]);
    expect(second?.lines).toEqual([{ productId: MILK.id, quantity: 3000 }]);

    fireEvent.click(within(done).getByRole('button', { name: 'Nouvelle vente' }));
    await waitFor(() => expect(screen.queryAllByTestId('cart-line')).toHaveLength(0));
    await waitFor(() => expect(document.activeElement).toBe(search()));
  });

  it('opens the drawer of a cash sale without a printer by naming the sale', async () => {
    const host = tillHost(() => SALE, {
      'hardware/getProfile': () => ({
        receiptPrinter: null,
        labelPrinter: null,
        scanner: { maxInterKeyMs: 50, minLength: 4, prefix: '', suffix: 'ENTER' },
        cashDrawer: { enabled: true },
      }),
      'hardware/openCashDrawer': () => ({
        ok: true,
        printerName: 'Caisse',
        durationMs: 3,
        code: null,
        error: null,
      }),
    });
    await renderSignedIn('Samia Haddad');
    await waitFor(() => expect(host.callsOf('hardware/getProfile')).toHaveLength(1));
    scanIntoSearch(MILK.barcode ?? '');
    await waitFor(() => expect(screen.getAllByText(amount('120,00 DA')).length).toBeGreaterThan(0));
    fireEvent.keyDown(window, { key: 'F4' });
    const dialog = await screen.findByRole('dialog', { name: 'Encaisser · Espèces' });
    fireEvent.submit(
      within(dialog).getByLabelText('Montant reçu').closest('form') as HTMLFormElement,
    );
    await screen.findByRole('dialog', { name: 'Vente terminée' });
    await waitFor(() =>
      expect(host.callsOf('hardware/openCashDrawer').map((c) => c.args)).toEqual([
        { saleId: SALE.saleId },
      ]),
    );
  });

  it('keeps a held sale on the device across a restart and resumes it', async () => {
    tillHost();
    await renderSignedIn('Samia Haddad');
    scanIntoSearch(MILK.barcode ?? '');
    await screen.findByTestId('cart-line');
    await waitFor(() => expect(screen.getAllByText(amount('120,00 DA')).length).toBeGreaterThan(0));
    fireEvent.keyDown(window, { key: 'F3' });
    await waitFor(() => expect(screen.queryAllByTestId('cart-line')).toHaveLength(0));
    expect(JSON.parse(window.localStorage.getItem('pos.held.device-1') ?? '[]')).toHaveLength(1);

    cleanup();
    tillHost();
    await renderSignedIn('Samia Haddad');
    const bar = await screen.findByTestId('pos-held');
    fireEvent.click(within(bar).getByRole('button', { name: /Ticket 1/ }));
    await screen.findByTestId('cart-line');
    expect(JSON.parse(window.localStorage.getItem('pos.held.device-1') ?? '[]')).toHaveLength(0);
  });

  it('shows the newest cart figures when an older quote answers last', async () => {
    const pending: (() => void)[] = [];
    tillHost();
    // The scan answers with its own figures; each later quote waits to be released, newest
    // first.
    installSignedInHost({
      'register/getOpenSession': () => null,
      'checkout/scan': ({ cart }) => milkAdded(cart),
      'checkout/quote': (request) =>
        new Promise<CartQuote>((resolve) => pending.push(() => resolve(quoteOf(request)))),
    });
    await renderSignedIn('Samia Haddad');
    const total = () => document.querySelector('.pos-totals__figure')?.textContent;
    scanIntoSearch(MILK.barcode ?? '');
    await waitFor(() => expect(total()).toMatch(/^120,00\sDA$/));
    expect(pending).toHaveLength(0);
    // While the search box still holds the scanned code, + is the box's own key.
    await waitFor(() =>
      expect((screen.getByTestId('pos-search') as HTMLInputElement).value).toBe(''),
    );

    fireEvent.keyDown(window, { key: '+' });
    await waitFor(() => expect(pending).toHaveLength(1));
    fireEvent.keyDown(window, { key: '+' });
    await waitFor(() => expect(pending).toHaveLength(2));
    await act(async () => pending[1]?.());
    await waitFor(() => expect(total()).toMatch(/^360,00\sDA$/));
    await act(async () => pending[0]?.());
    expect(total()).toMatch(/^360,00\sDA$/);
  });

  it('asks a scan again for the cart as it is when the cart changed while it was asked', async () => {
    const held: (() => void)[] = [];
    tillHost();
    let scans = 0;
    installSignedInHost({
      'register/getOpenSession': () => null,
      'checkout/quote': (request) => quoteOf(request),
      'checkout/scan': ({ cart }) => {
        scans += 1;
        if (scans !== 2) return milkAdded(cart);
        return new Promise<CartAddition>((resolve) => held.push(() => resolve(milkAdded(cart))));
      },
    });
    await renderSignedIn('Samia Haddad');
    scanIntoSearch(MILK.barcode ?? '');
    await waitFor(() => expect(screen.getByTestId('cart-qty').textContent).toBe('1'));
    scanIntoSearch(MILK.barcode ?? '');
    await waitFor(() => expect(held).toHaveLength(1));
    fireEvent.keyDown(window, { key: '+' });
    await waitFor(() => expect(screen.getByTestId('cart-qty').textContent).toBe('2'));
    await act(async () => held[0]?.());
    await waitFor(() => expect(screen.getByTestId('cart-qty').textContent).toBe('3'));
    expect(scans).toBe(3);
    await waitFor(() =>
      expect(document.querySelector('.pos-totals__figure')?.textContent).toMatch(/^360,00\sDA$/),
    );
  });

  it('names an unknown code and offers to create it only where a products page exists', async () => {
    const manager: Session = {
      ...OWNER_SESSION,
      permissions: [...OWNER_SESSION.permissions, 'product.view', 'product.manage'],
    };
    tillHost(undefined, {
      'auth/loginWithPin': () => ({ ...OWNER_SIGN_IN, session: manager }),
    });
    await renderSignedIn('Karim Benali');
    scanIntoSearch('9990001112223');
    const panel = await screen.findByTestId('pos-not-found');
    expect(panel.textContent).toContain('9990001112223');
    const offered = within(panel).queryByRole('button', { name: 'Créer le produit' }) !== null;
    expect(offered).toBe(PAGES.some((page) => page.route === '/products/'));
    await waitFor(() => expect(document.activeElement).toBe(search()));
  });

  it('names every till key on the shortcut line, the mixed payment F7 included', async () => {
    tillHost();
    await renderSignedIn('Samia Haddad');
    const line = (await screen.findByTestId('pos-shortcuts')).textContent ?? '';
    for (const hint of ['F2 Rechercher', 'F4 Espèces', 'F6 Carte', 'F7 Mixte', 'Échap Annuler']) {
      expect(line).toContain(hint);
    }
    // A cashier gives no discount and sells on no account: those keys are not offered.
    expect(line).not.toContain('F8');
    expect(line).not.toContain('F10');
  });

  it('keeps the payment keys off, as their buttons, while the required register is closed', async () => {
    tillHost(undefined, { 'register/getOpenSession': () => null });
    await renderSignedIn('Samia Haddad');
    scanIntoSearch(MILK.barcode ?? '');
    await screen.findByTestId('cart-line');
    await screen.findByText(/Ouvrez la caisse/);
    for (const key of ['F4', 'F6', 'F7']) fireEvent.keyDown(window, { key });
    await act(async () => undefined);
    expect(screen.queryByRole('dialog')).toBeNull();
    for (const name of [/Espèces/, /Carte/, /Mixte/]) {
      expect(screen.getByRole('button', { name })).toHaveProperty('disabled', true);
    }
  });

  it("hands the scanner's prefix to the host, and a burst of only the prefix shows nothing", async () => {
    const host = tillHost(undefined, {
      'hardware/getProfile': () => ({
        receiptPrinter: null,
        labelPrinter: null,
        scanner: { maxInterKeyMs: 50, minLength: 4, prefix: 'PFX-', suffix: 'ENTER' },
        cashDrawer: { enabled: false },
      }),
      'checkout/scan': ({ code, prefix }) => ({
        code: prefix && code.startsWith(prefix) ? code.slice(prefix.length) : code,
        product: null,
        line: null,
        quantity: null,
        quote: null,
      }),
    });
    await renderSignedIn('Samia Haddad');
    await waitFor(() => expect(host.callsOf('hardware/getProfile')).toHaveLength(1));
    await act(async () => undefined);
    scanIntoSearch('PFX-');
    await waitFor(() => expect(host.callsOf('checkout/scan')).toHaveLength(1));
    expect(host.callsOf('checkout/scan')[0]?.args).toMatchObject({ code: 'PFX-', prefix: 'PFX-' });
    scanIntoSearch('PFX-0001');
    await screen.findByTestId('pos-not-found');
    // The first burst asked nothing more and named nothing; the second is named as the host read it.
    expect(host.callsOf('products/search').map((c) => c.args)).toEqual([
      { term: '0001', options: { limit: 2 } },
    ]);
    expect(screen.getByTestId('pos-not-found').textContent).toContain('0001');
    expect(screen.getByTestId('pos-not-found').textContent).not.toContain('PFX');
  });
});

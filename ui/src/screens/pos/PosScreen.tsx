// The selling page ("/pos/"), where a signed-in user lands: scan or search products into the
// cart, attach a customer, hold and resume sales, take payment and print the receipt. Every
// figure shown is the host's quote of the cart, computed as checkout will record it; every key
// and button is one of the till's actions (tillActions).
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { pageFor } from '../../app/navigation';
import { navigate, navigateHref } from '../../app/router';
import { call } from '../../bridge/client';
import type {
  CartAddition,
  CheckoutRequest,
  CustomerWithBalance,
  HardwareProfile,
  LoyaltySettings,
  ProductWithStock,
  TenderRequest,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button, type ButtonProps } from '../../components/Button';
import { useAction } from '../../kit/useAction';
import {
  beyondStock,
  EMPTY_CART,
  isMeasured,
  placeLine,
  quoteRequest,
  removeLine,
  selectLine,
  stepLine,
  type Cart,
  type SaleChoices,
} from './cart';
import { CartTable } from './CartTable';
import { CreditDialog } from './CreditDialog';
import { CustomerBox } from './CustomerBox';
import { CustomerPicker } from './CustomerPicker';
import { DiscountDialog } from './DiscountDialog';
import { HeldBar } from './HeldBar';
import { readHeld, resumeHeld, writeHeld, type HeldSale } from './heldSales';
import type { PaymentMode } from './payment';
import { PaymentDialog } from './PaymentDialog';
import { QuantityDialog } from './QuantityDialog';
import { SaleCompletedDialog, type CompletedSale } from './SaleCompletedDialog';
import { newSaleId } from './saleId';
import { SearchBox } from './SearchBox';
import { capText, ShortcutLine } from './ShortcutLine';
import {
  actionForKey,
  isEnabled,
  refusalOf,
  tillAction,
  type TillActionId,
  type TillCommands,
  type TillState,
} from './tillActions';
import { TotalsPanel } from './TotalsPanel';
import { useCartQuote } from './useCartQuote';
import { usePosKeys } from './usePosKeys';
import { useSuggestions } from './useSuggestions';
import './PosScreen.css';

type Dialog =
  | { kind: 'pay'; mode: PaymentMode }
  | { kind: 'credit' }
  | { kind: 'customer' }
  | { kind: 'discount' }
  | { kind: 'quantity'; product: ProductWithStock }
  | { kind: 'done' }
  | null;

const SWAP_NOTICE_MS = 4000;
// A code that found nothing is searched for with this limit: one result is taken as the product.
const NOT_FOUND_SEARCH_LIMIT = 2;

export function PosScreen() {
  const { t, errorText, can, session, store, registerOpen, refreshStatus, locale } = useSignedIn();
  // Offered only where the products page exists for this user: following it elsewhere would
  // leave the till for nothing.
  const canCreateProduct =
    can('product.manage') && pageFor('/products/', session.permissions) !== undefined;
  const deviceId = store.device.id;

  const [cart, setCart] = useState<Cart>(EMPTY_CART);
  const [saleId, setSaleId] = useState(() => newSaleId());
  const [cartDiscount, setCartDiscount] = useState(0);
  const [customer, setCustomer] = useState<CustomerWithBalance | null>(null);
  const [points, setPoints] = useState(0);
  const [pointsBalance, setPointsBalance] = useState(0);
  const [searchText, setSearchText] = useState('');
  const [notFound, setNotFound] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [lastSale, setLastSale] = useState<CompletedSale | null>(null);
  const [held, setHeld] = useState<HeldSale[]>(() => readHeld(window.localStorage, deviceId));
  const [profile, setProfile] = useState<HardwareProfile | null>(null);
  const [loyalty, setLoyalty] = useState<LoyaltySettings | null>(null);
  const searchBox = useRef<HTMLInputElement>(null);

  const focusSearch = useCallback(() => {
    // After the dialog's own focus return, which runs as it unmounts.
    window.setTimeout(() => {
      if (!document.querySelector('[aria-modal="true"]')) searchBox.current?.focus();
    }, 0);
  }, []);

  // Read once when the screen opens; failures leave the defaults (no auto print, no loyalty).
  useEffect(() => {
    searchBox.current?.focus();
    call('hardware/getProfile', {}).then(setProfile, () => setProfile(null));
    call('loyalty/getSettings', {}).then(setLoyalty, () => setLoyalty(null));
  }, []);

  const loyaltyOn = Boolean(loyalty?.enabled) && can('customer.view');

  // --- pricing ------------------------------------------------------------------------------
  const choices = useMemo<SaleChoices>(
    () => ({ customerId: customer?.id ?? null, cartDiscount, points }),
    [customer?.id, cartDiscount, points],
  );
  const request = useMemo<CheckoutRequest>(
    () => quoteRequest(cart.lines, choices),
    [cart.lines, choices],
  );
  const { quote, error: quoteError, pending, prime } = useCartQuote(request);
  // What the cart and choices are now, for answers that arrive after the render that sent them.
  const latest = useRef({ cart, choices });
  useLayoutEffect(() => {
    latest.current = { cart, choices };
  }, [cart, choices]);
  const priced = quote !== null && !pending;
  const cartEmpty = cart.lines.length === 0;

  // --- customer and loyalty -----------------------------------------------------------------
  const customerRead = useRef(0);
  const attachCustomer = useCallback(
    (next: CustomerWithBalance | null) => {
      setCustomer(next);
      setPoints(0);
      setPointsBalance(0);
      const n = ++customerRead.current;
      if (next && loyalty?.enabled) {
        call('loyalty/balance', { customerId: next.id }).then(
          (b) => n === customerRead.current && setPointsBalance(b.points),
          () => undefined,
        );
      }
    },
    [loyalty?.enabled],
  );

  // --- completing the sale ------------------------------------------------------------------
  const printReceipt = async (id: string, openDrawer: boolean) => {
    setLastSale((s) => s && { ...s, printing: true });
    const outcome = await call('receipts/printSale', {
      saleId: id,
      options: { reprint: false, openDrawer, language: locale },
    }).catch((failure: unknown) => ({ ok: false, error: errorText(failure), code: null }));
    setLastSale((s) =>
      s && s.result.saleId === id ? { ...s, print: outcome, printing: false } : s,
    );
  };

  // A failure stays in the open payment dialog with the cart and the sale identifier, so that
  // completing again retries the same sale.
  const completion = useAction(async (tenders: TenderRequest[]) => {
    const result = await call('checkout/checkout', { ...request, saleId, tenders });
    const cash = tenders.some((tender) => tender.method === 'CASH');
    setLastSale({ result, print: null, printing: false });
    setDialog({ kind: 'done' });
    void refreshStatus();
    const printer = profile?.receiptPrinter;
    if (printer?.autoPrint) {
      await printReceipt(result.saleId, cash && printer.openDrawerOnCash);
    } else if (cash && profile?.cashDrawer.enabled) {
      // Named with its sale, the drawer opening is the sale's own record, not an audited one.
      void call('hardware/openCashDrawer', { saleId: result.saleId }).catch(() => undefined);
    }
  });
  const clearCompletion = completion.clear;
  const complete = (tenders: TenderRequest[]) => {
    if (!priced) return;
    setError(null);
    void completion.run(tenders);
  };

  // --- clearing and holding -----------------------------------------------------------------
  const clearForNewSale = useCallback(() => {
    setCart(EMPTY_CART);
    setCartDiscount(0);
    attachCustomer(null);
    setLastSale(null);
    setError(null);
    clearCompletion();
    setNotFound(null);
    setSaleId(newSaleId());
    focusSearch();
  }, [attachCustomer, focusSearch, clearCompletion]);

  const currentAsHeld = (): HeldSale | null =>
    cartEmpty
      ? null
      : {
          id: newSaleId(),
          heldAt: Date.now(),
          cart: cart.lines,
          customer,
          cartDiscount,
          total: priced ? quote.total : 0,
        };

  const hold = () => {
    const current = currentAsHeld();
    if (!current) return;
    const list = [...held, current];
    if (!writeHeld(window.localStorage, deviceId, list)) {
      setError(t('holdFailed'));
      return;
    }
    setHeld(list);
    clearForNewSale();
  };

  const resume = (id: string) => {
    const current = currentAsHeld();
    const { list, resumed } = resumeHeld(held, id, current);
    if (!resumed) return;
    setHeld(list);
    writeHeld(window.localStorage, deviceId, list);
    clearForNewSale();
    setCart({ lines: resumed.cart, selected: Math.max(0, resumed.cart.length - 1) });
    setCartDiscount(resumed.cartDiscount);
    attachCustomer(resumed.customer);
    if (current) {
      setInfo(t('heldSwapped'));
      window.setTimeout(() => setInfo(null), SWAP_NOTICE_MS);
    }
    // Balance and limits may have moved since the sale was held; the held copy stays on failure.
    if (resumed.customer) {
      const heldId = resumed.customer.id;
      call('customers/get', { customerId: heldId }).then(
        (fresh) => setCustomer((c) => (c?.id === heldId ? fresh : c)),
        () => undefined,
      );
    }
  };

  // --- adding products ----------------------------------------------------------------------
  // The host finds the product, places it among the cart's lines and prices the cart with it in
  // one answer. When the cart changed while it was asked, it is asked again for the cart as it
  // is now, so a line is never placed by an answer about another cart.
  const addToCart = useCallback(
    async (ask: (cart: CheckoutRequest) => Promise<CartAddition>): Promise<CartAddition> => {
      for (;;) {
        const sent = latest.current;
        const added = await ask(quoteRequest(sent.cart.lines, sent.choices));
        if (latest.current.cart !== sent.cart) continue;
        const { product, line, quantity } = added;
        if (!product) return added;
        setError(null);
        setNotFound(null);
        if (line === null || quantity === null) {
          setDialog({ kind: 'quantity', product });
          return added;
        }
        const next = placeLine(sent.cart, product, line, quantity);
        if (added.quote) prime(quoteRequest(next.lines, sent.choices), added.quote);
        latest.current = { ...latest.current, cart: next };
        setCart(next);
        return added;
      }
    },
    [prime],
  );

  // A chosen product: a measured one asks its weight first, anything else goes in as one piece.
  const addProduct = useCallback(
    (product: ProductWithStock, quantity?: number) => {
      setError(null);
      setNotFound(null);
      if (quantity === undefined && isMeasured(product.unit)) {
        setDialog({ kind: 'quantity', product });
        return;
      }
      addToCart((cart) =>
        call('checkout/add', { productId: product.id, quantity: quantity ?? null, cart }),
      ).catch((failure: unknown) => setError(errorText(failure)));
    },
    [addToCart, errorText],
  );

  // Scans run strictly one after the other, each waiting for the previous to finish. The host
  // reads the code (the scanner's prefix removed, the keyboard layout undone) and answers it.
  const prefix = profile?.scanner.prefix || null;
  const scanQueue = useRef<Promise<void>>(Promise.resolve());
  const lookUpCode = useCallback(
    (typed: string) => {
      scanQueue.current = scanQueue.current.then(async () => {
        try {
          const added = await addToCart((cart) =>
            call('checkout/scan', { code: typed, prefix, cart }),
          );
          const code = added.code ?? typed;
          // Found, or a burst of nothing but the prefix.
          if (added.product || code === '') return;
          const matches = await call('products/search', {
            term: code,
            options: { limit: NOT_FOUND_SEARCH_LIMIT },
          });
          if (matches.length === 1 && matches[0]) addProduct(matches[0]);
          else {
            setError(null);
            setNotFound(code);
          }
        } catch (failure) {
          setError(errorText(failure));
        }
      });
    },
    [addToCart, addProduct, errorText, prefix],
  );

  const suggestions = useSuggestions(searchText);

  const pickSuggestion = (product: ProductWithStock) => {
    setSearchText('');
    addProduct(product);
  };

  const closeDialog = (clearError = false) => {
    setDialog(null);
    if (clearError) completion.clear();
    focusSearch();
  };

  // The cart's row actions keep their identity, so unchanged rows are not drawn again.
  const selectRow = useCallback((index: number) => setCart((c) => selectLine(c, index)), []);
  const stepRow = useCallback(
    (index: number, direction: 1 | -1) => {
      setCart((c) => stepLine(c, index, direction));
      focusSearch();
    },
    [focusSearch],
  );
  const removeRow = useCallback(
    (index: number) => {
      setCart((c) => removeLine(c, index));
      focusSearch();
    },
    [focusSearch],
  );

  // --- actions: keys and buttons -------------------------------------------------------------
  const registerMissing = store.store.requireOpenRegister && !registerOpen;
  // Selling beyond the stock is for someone who answers for it, where the store allows it at
  // all; otherwise a line beyond the stock holds payment back until it is corrected.
  const sellBelowStock = store.store.allowNegativeStock && can('inventory.adjust');
  const stockShort = !sellBelowStock && beyondStock(cart.lines);
  const tillState: TillState = {
    cartEmpty,
    registerMissing,
    stockShort,
    hasCustomer: customer !== null,
    searchTyping: false,
    suggestionsShown: suggestions.products.length > 0,
    can,
  };
  // A dialog opens on a clean slate: a failure belongs to the attempt that raised it.
  const openDialog = (next: Dialog) => {
    completion.clear();
    setError(null);
    setDialog(next);
  };
  const commands: TillCommands = {
    focusSearch: () => searchBox.current?.focus(),
    hold,
    pay: (mode) => openDialog({ kind: 'pay', mode }),
    discount: () => openDialog({ kind: 'discount' }),
    chooseCustomer: () => openDialog({ kind: 'customer' }),
    credit: () => openDialog({ kind: 'credit' }),
    creditNeedsCustomer: () => setError(t('creditNeedsCustomer')),
    escape: () => (searchText ? setSearchText('') : setNotFound(null)),
    step: (direction) => setCart((c) => stepLine(c, c.selected, direction)),
    removeLine: () => setCart((c) => removeLine(c, c.selected)),
    select: (direction) => setCart((c) => selectLine(c, c.selected + direction)),
    clearCart: clearForNewSale,
  };

  const onKey = (event: KeyboardEvent): boolean => {
    const state = {
      ...tillState,
      searchTyping: document.activeElement === searchBox.current && searchText !== '',
    };
    const answer = actionForKey(event, state);
    if (!answer) return false;
    // A key that may not act says why instead of doing nothing.
    if (answer.refusal !== null) setError(t(answer.refusal));
    else answer.action.perform(commands, state, 'key');
    return true;
  };

  usePosKeys({ searchBox, scanner: profile?.scanner ?? null, onScan: lookUpCode, onKey });

  // A button of one of the till's actions: its label, key hint and state come from the table.
  const actionButton = (id: TillActionId): ButtonProps => {
    const action = tillAction(id);
    const refusal = refusalOf(action, tillState);
    return {
      children: t(action.label),
      keyHint: action.cap && capText(action.cap, t),
      disabled: !isEnabled(action, tillState),
      title: refusal === null ? undefined : t(refusal),
      onClick: () => action.perform(commands, tillState, 'button'),
    };
  };

  // --- layout --------------------------------------------------------------------------------
  const total = priced ? quote.total : 0;
  const payDialogOpen = dialog?.kind === 'pay' || dialog?.kind === 'credit';

  return (
    <main className="pos">
      <section className="pos__main">
        <SearchBox
          inputRef={searchBox}
          text={searchText}
          onText={setSearchText}
          suggestions={suggestions.products}
          noMatch={suggestions.noMatch}
          onPick={pickSuggestion}
          onSubmitCode={(code) => {
            setSearchText('');
            lookUpCode(code);
          }}
        />
        {registerMissing && (
          <Alert tone="warn">
            <span className="pos__register-warning">
              {t('openRegisterFirst')}
              {pageFor('/register/', session.permissions) && (
                <Button size="sm" variant="primary" onClick={() => navigate('/register/')}>
                  {t('openRegister')}
                </Button>
              )}
            </span>
          </Alert>
        )}
        {notFound !== null && (
          <div className="pos-notfound" role="alert" data-testid="pos-not-found">
            <div>
              <strong>{t('productNotFound')}</strong>
              <p>
                {t('productNotFoundHint')} <bdi className="pos-notfound__code">{notFound}</bdi>
              </p>
            </div>
            {canCreateProduct && (
              <Button
                variant="primary"
                onClick={() => navigateHref(`/products/?new=${encodeURIComponent(notFound)}`)}
              >
                {t('createProduct')}
              </Button>
            )}
          </div>
        )}
        {error !== null && <Alert>{error}</Alert>}
        {stockShort && error === null && <Alert tone="warn">{t('refusedStockShort')}</Alert>}
        {!payDialogOpen && completion.failure !== null && <Alert>{completion.failure}</Alert>}
        {!cartEmpty && quoteError !== null && !pending && <Alert>{errorText(quoteError)}</Alert>}
        <HeldBar held={held} onResume={resume} />
        {info !== null && <Alert tone="ok">{info}</Alert>}
        <CartTable
          lines={cart.lines}
          priced={quote?.lines ?? null}
          selected={cart.selected}
          sellBelowStock={sellBelowStock}
          onSelect={selectRow}
          onStep={stepRow}
          onRemove={removeRow}
          empty={
            <>
              {t('cartEmpty')}
              <br />
              <ShortcutLine />
            </>
          }
        />
        {!cartEmpty && (
          // Clearing sits with the cart it empties, away from the payment buttons (and so the
          // side panel keeps every other action in view on a short screen).
          <div className="pos__cart-foot">
            <ShortcutLine />
            <Button variant="ghost" {...actionButton('clearCart')} />
          </div>
        )}
      </section>

      <aside className="pos__side">
        {can('customer.view') && (
          <CustomerBox
            customer={customer}
            loyaltyEnabled={loyaltyOn}
            pointsBalance={pointsBalance}
            redemption={{
              chosen: points,
              chosenValue: priced ? quote.redeemedValue : 0,
              available: priced ? quote.maxRedeemable : 0,
              availableValue: priced ? quote.maxRedeemableValue : 0,
            }}
            choose={actionButton('customer')}
            onRemove={() => {
              attachCustomer(null);
              focusSearch();
            }}
            onRedeem={(n) => {
              setPoints(n);
              focusSearch();
            }}
          />
        )}
        <TotalsPanel quote={quote} stale={pending} />
        <div className="pos__pay">
          <Button variant="pay" size="xl" block {...actionButton('payCash')} />
          <div className="pos__pay-row">
            <Button {...actionButton('payCard')} />
            <Button {...actionButton('payMixed')} />
          </div>
          {can('pos.sell_on_credit') && <Button block {...actionButton('credit')} />}
          <div className="pos__pay-row">
            <Button {...actionButton('discount')} />
            <Button {...actionButton('hold')} />
          </div>
        </div>
      </aside>

      {dialog?.kind === 'pay' && (
        <PaymentDialog
          mode={dialog.mode}
          request={request}
          total={total}
          busy={completion.busy || !priced}
          error={completion.failure}
          onCancel={() => closeDialog(true)}
          onComplete={complete}
        />
      )}
      {dialog?.kind === 'credit' && customer && (
        <CreditDialog
          customer={customer}
          request={request}
          total={total}
          busy={completion.busy || !priced}
          error={completion.failure}
          onCancel={() => closeDialog(true)}
          onComplete={complete}
        />
      )}
      {dialog?.kind === 'customer' && (
        <CustomerPicker
          onCancel={() => closeDialog()}
          onPick={(picked) => {
            attachCustomer(picked);
            setError(null);
            closeDialog();
          }}
        />
      )}
      {dialog?.kind === 'discount' && (
        <DiscountDialog
          current={cartDiscount}
          subtotal={priced ? quote.subtotal : 0}
          onCancel={() => closeDialog()}
          onConfirm={(value) => {
            setCartDiscount(value);
            closeDialog();
          }}
        />
      )}
      {dialog?.kind === 'quantity' && (
        <QuantityDialog
          product={dialog.product}
          onCancel={() => closeDialog()}
          onConfirm={(quantity) => {
            addProduct(dialog.product, quantity);
            closeDialog();
          }}
        />
      )}
      {dialog?.kind === 'done' && lastSale && (
        <SaleCompletedDialog
          sale={lastSale}
          onPrint={() => void printReceipt(lastSale.result.saleId, false)}
          onNewSale={() => {
            setDialog(null);
            clearForNewSale();
          }}
        />
      )}
    </main>
  );
}

// The selling page ("/pos/"), where a signed-in user lands: scan or search products into the
// cart, attach a customer, hold and resume sales, take payment and print the receipt. Every
// figure shown is the host's quote of the cart, computed as checkout will record it.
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
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import {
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
import { posKeyAction } from './posKeys';
import { QuantityDialog } from './QuantityDialog';
import { SaleCompletedDialog, type CompletedSale } from './SaleCompletedDialog';
import { newSaleId } from './saleId';
import { SearchBox } from './SearchBox';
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
  const { t, errorText, session, store, registerOpen, refreshStatus, locale } = useSignedIn();
  const can = useCallback((p: string) => session.permissions.includes(p), [session.permissions]);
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
  const [highlight, setHighlight] = useState({ term: '', index: 0 });
  const [notFound, setNotFound] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [busy, setBusy] = useState(false);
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

  // --- clearing and holding -----------------------------------------------------------------
  const clearForNewSale = useCallback(() => {
    setCart(EMPTY_CART);
    setCartDiscount(0);
    attachCustomer(null);
    setLastSale(null);
    setError(null);
    setNotFound(null);
    setSaleId(newSaleId());
    focusSearch();
  }, [attachCustomer, focusSearch]);

  const saveHeld = (list: HeldSale[]) => {
    setHeld(list);
    writeHeld(window.localStorage, deviceId, list);
  };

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
    saveHeld(list);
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
    async (ask: (cart: CheckoutRequest) => Promise<CartAddition>): Promise<boolean> => {
      for (;;) {
        const sent = latest.current;
        const added = await ask(quoteRequest(sent.cart.lines, sent.choices));
        if (latest.current.cart !== sent.cart) continue;
        const { product, line, quantity } = added;
        if (!product) return false;
        setError(null);
        setNotFound(null);
        if (line === null || quantity === null) {
          setDialog({ kind: 'quantity', product });
          return true;
        }
        const next = placeLine(sent.cart, product, line, quantity);
        if (added.quote) prime(quoteRequest(next.lines, sent.choices), added.quote);
        latest.current = { ...latest.current, cart: next };
        setCart(next);
        return true;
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

  // Scans run strictly one after the other, each waiting for the previous to finish.
  const scanQueue = useRef<Promise<void>>(Promise.resolve());
  const lookUpCode = useCallback(
    (code: string) => {
      scanQueue.current = scanQueue.current.then(async () => {
        try {
          if (await addToCart((cart) => call('checkout/scan', { code, cart }))) return;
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
    [addToCart, addProduct, errorText],
  );

  const suggestions = useSuggestions(searchText);
  const term = searchText.trim();
  const highlighted = highlight.term === term ? highlight.index : 0;

  const pickSuggestion = (product: ProductWithStock) => {
    setSearchText('');
    addProduct(product);
  };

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

  const complete = async (tenders: TenderRequest[]) => {
    if (!priced || busy) return;
    setBusy(true);
    setError(null);
    try {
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
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const closeDialog = (clearError = false) => {
    setDialog(null);
    if (clearError) setError(null);
    focusSearch();
  };

  const finishSale = () => {
    setDialog(null);
    clearForNewSale();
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

  // --- keyboard ------------------------------------------------------------------------------
  const registerMissing = store.store.requireOpenRegister && !registerOpen;
  const canPay = !cartEmpty && !registerMissing;

  const openCredit = () => {
    if (customer) setDialog({ kind: 'credit' });
    else setError(t('creditNeedsCustomer'));
  };

  const onKey = (event: KeyboardEvent): boolean => {
    const action = posKeyAction(event, {
      cartEmpty,
      searchTyping: document.activeElement === searchBox.current && searchText !== '',
      suggestionsShown: suggestions.length > 0,
      can,
    });
    switch (action) {
      case 'focusSearch':
        searchBox.current?.focus();
        break;
      case 'hold':
        hold();
        break;
      case 'payCash':
        setDialog({ kind: 'pay', mode: 'CASH' });
        break;
      case 'payCard':
        setDialog({ kind: 'pay', mode: 'CARD' });
        break;
      case 'payMixed':
        setDialog({ kind: 'pay', mode: 'MIXED' });
        break;
      case 'discount':
        setDialog({ kind: 'discount' });
        break;
      case 'customer':
        setDialog({ kind: 'customer' });
        break;
      case 'credit':
        openCredit();
        break;
      case 'escape':
        if (searchText) setSearchText('');
        else setNotFound(null);
        break;
      case 'stepUp':
        setCart((c) => stepLine(c, c.selected, 1));
        break;
      case 'stepDown':
        setCart((c) => stepLine(c, c.selected, -1));
        break;
      case 'removeLine':
        setCart((c) => removeLine(c, c.selected));
        break;
      case 'selectDown':
        setCart((c) => selectLine(c, c.selected + 1));
        break;
      case 'selectUp':
        setCart((c) => selectLine(c, c.selected - 1));
        break;
      case null:
        return false;
    }
    return true;
  };

  usePosKeys({ searchBox, scanner: profile?.scanner ?? null, onScan: lookUpCode, onKey });

  // --- layout --------------------------------------------------------------------------------
  const maxRedeemable = priced ? quote.maxRedeemable : 0;
  const total = priced ? quote.total : 0;

  return (
    <main className="pos">
      <section className="pos__main">
        <SearchBox
          inputRef={searchBox}
          text={searchText}
          onText={setSearchText}
          suggestions={suggestions}
          highlighted={highlighted}
          onHighlight={(index) => setHighlight({ term, index })}
          onPick={pickSuggestion}
          onSubmitCode={(code) => {
            setSearchText('');
            lookUpCode(code);
          }}
        />
        {registerMissing && (
          <Alert tone="warn">
            {t('openRegisterFirst')}{' '}
            <a
              href="/register/"
              onClick={(event) => {
                event.preventDefault();
                navigate('/register/');
              }}
            >
              {t('openRegister')}
            </a>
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
        {error !== null && dialog?.kind !== 'pay' && dialog?.kind !== 'credit' && (
          <Alert>{error}</Alert>
        )}
        {!cartEmpty && quoteError !== null && !pending && <Alert>{errorText(quoteError)}</Alert>}
        <HeldBar held={held} onResume={resume} />
        {info !== null && <Alert tone="ok">{info}</Alert>}
        {cartEmpty ? (
          <EmptyState>
            {t('cartEmpty')}
            <br />
            <span className="pos__shortcuts">{t('shortcuts')}</span>
          </EmptyState>
        ) : (
          <>
            <CartTable
              lines={cart.lines}
              priced={quote?.lines ?? null}
              selected={cart.selected}
              onSelect={selectRow}
              onStep={stepRow}
              onRemove={removeRow}
            />
            <p className="pos__shortcuts">{t('shortcuts')}</p>
          </>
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
              available: maxRedeemable,
              availableValue: priced ? quote.maxRedeemableValue : 0,
            }}
            onChoose={() => setDialog({ kind: 'customer' })}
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
          <Button
            variant="pay"
            size="xl"
            block
            keyHint="F4"
            disabled={!canPay}
            onClick={() => setDialog({ kind: 'pay', mode: 'CASH' })}
          >
            {t('cash')}
          </Button>
          <div className="pos__pay-row">
            <Button
              keyHint="F6"
              disabled={!canPay}
              onClick={() => setDialog({ kind: 'pay', mode: 'CARD' })}
            >
              {t('card')}
            </Button>
            <Button
              keyHint="F7"
              disabled={!canPay}
              onClick={() => setDialog({ kind: 'pay', mode: 'MIXED' })}
            >
              {t('mixed')}
            </Button>
          </div>
          {can('pos.sell_on_credit') && (
            <Button
              keyHint="F10"
              block
              disabled={!canPay}
              onClick={() => (customer ? openCredit() : setDialog({ kind: 'customer' }))}
            >
              {t('onCredit')}
            </Button>
          )}
          <div className="pos__pay-row">
            <Button
              keyHint="F8"
              disabled={cartEmpty || !can('pos.discount')}
              onClick={() => setDialog({ kind: 'discount' })}
            >
              {t('discount')}
            </Button>
            <Button keyHint="F3" disabled={cartEmpty} onClick={hold}>
              {t('holdSale')}
            </Button>
          </div>
          <Button variant="ghost" block disabled={cartEmpty} onClick={clearForNewSale}>
            {t('clearCart')}
          </Button>
        </div>
      </aside>

      {dialog?.kind === 'pay' && (
        <PaymentDialog
          mode={dialog.mode}
          total={total}
          busy={busy || !priced}
          error={error}
          onCancel={() => closeDialog(true)}
          onComplete={(tenders) => void complete(tenders)}
        />
      )}
      {dialog?.kind === 'credit' && customer && (
        <CreditDialog
          customer={customer}
          total={total}
          busy={busy || !priced}
          error={error}
          onCancel={() => closeDialog(true)}
          onComplete={(tenders) => void complete(tenders)}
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
          onNewSale={finishSale}
        />
      )}
    </main>
  );
}

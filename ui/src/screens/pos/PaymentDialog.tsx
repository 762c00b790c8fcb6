// Taking payment in cash, by card or both: the amounts typed, the change or what is still due as
// the host settles those tenders (checkout/quote), quick cash amounts, and the tenders handed to
// the screen to complete the sale.
import { useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import type { CheckoutRequest, TenderRequest } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { currencyDecimals } from '../../i18n/format';
import { DecimalField } from '../../kit/DecimalField';
import { amountText, paymentTenders, quickAmounts, type PaymentMode } from './payment';
import { settledNow, useSettlement } from './useSettlement';

const TITLE_KEY = { CASH: 'cash', CARD: 'card', MIXED: 'mixed' } as const;

export function PaymentDialog({
  mode,
  request,
  total,
  busy,
  error,
  onCancel,
  onComplete,
}: {
  mode: PaymentMode;
  // The cart as checkout will get it, without tenders.
  request: CheckoutRequest;
  total: number;
  busy: boolean;
  error: string | null;
  onCancel(): void;
  onComplete(tenders: TenderRequest[]): void;
}) {
  const { t, store } = useSignedIn();
  const currency = store.organization.currency;
  const written = amountText(total, currencyDecimals(currency), ',');
  // Until the cashier types, the pre-filled field follows the total (a quote may still be
  // arriving when the dialog opens).
  const [cardTyped, setCardText] = useState<string | null>(null);
  const [cashTyped, setCashText] = useState<string | null>(null);
  const cardText = cardTyped ?? (mode === 'CARD' ? written : '');
  const cashText = cashTyped ?? (mode === 'CARD' ? '' : written);
  // The pre-filled field stays selected while it follows the total, so that the first key
  // typed replaces the amount instead of adding to it ("120,00200").
  const prefilled = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const input = prefilled.current;
    if (
      input &&
      document.activeElement === input &&
      (mode === 'CARD' ? cardTyped : cashTyped) === null
    ) {
      input.select();
    }
  }, [written, mode, cardTyped, cashTyped]);
  const card = useParsedMoney(cardText);
  const cash = useParsedMoney(cashText);
  // Text that is no amount counts as 0; the figures of the last amounts read stay meanwhile.
  const reading =
    (mode !== 'CASH' && card.amount === undefined) ||
    (mode !== 'CARD' && cash.amount === undefined);
  const tenders = paymentTenders(mode, total, card.latest ?? 0, cash.latest ?? 0);
  const settlement = useSettlement(request, tenders);
  const figures = settlement.figures;
  const canComplete = settlement.accepted && !reading && !busy;

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    // Read the texts as they stand now: Enter may come before the last answer.
    const [k, c] = await Promise.all([
      mode === 'CASH' ? 0 : parseMoneyText(cardText, currency).catch(() => null),
      mode === 'CARD' ? 0 : parseMoneyText(cashText, currency).catch(() => null),
    ]);
    const now = paymentTenders(mode, total, k ?? 0, c ?? 0);
    if (await settledNow(request, now)) onComplete(now);
  };

  return (
    <Modal
      title={`${t('pay')} · ${t(TITLE_KEY[mode])}`}
      onClose={onCancel}
      locked={busy}
      footer={
        <DialogActions
          pay
          form="pos-payment"
          confirmLabel={t('completeSale')}
          onCancel={onCancel}
          busy={busy}
          disabled={!canComplete}
        />
      }
    >
      <form id="pos-payment" className="pos-pay" onSubmit={(e) => void submit(e)}>
        <div className="pos-pay__total">
          <span>{t('total')}</span>
          <Amount value={total} className="pos-pay__figure" />
        </div>
        {mode !== 'CASH' && (
          <DecimalField
            label={t('cardAmount')}
            value={cardText}
            onChange={setCardText}
            reading={card.amount}
            inputRef={mode === 'CARD' ? prefilled : undefined}
            data-autofocus
            className="pos-pay__input"
          />
        )}
        {mode !== 'CARD' && (
          <DecimalField
            label={mode === 'CASH' ? t('amountReceived') : t('cashAmount')}
            value={cashText}
            onChange={setCashText}
            reading={cash.amount}
            inputRef={prefilled}
            data-autofocus={mode === 'CASH' ? true : undefined}
            className="pos-pay__input"
          />
        )}
        {mode === 'CASH' && (
          <div className="pos-pay__quick">
            {quickAmounts(total).map((amount, index) => (
              <Button
                key={amount}
                onClick={() => setCashText(amountText(amount, currencyDecimals(currency), ','))}
              >
                {index === 0 ? t('exact') : <Amount value={amount} />}
              </Button>
            ))}
          </div>
        )}
        {figures && figures.missing > 0 ? (
          <div className="pos-pay__due pos-pay__due--missing" data-testid="pos-missing">
            <span>{t('missing')}</span>
            <Amount value={figures.missing} />
          </div>
        ) : (
          figures &&
          figures.change > 0 && (
            <div className="pos-pay__due pos-pay__due--change" data-testid="pos-change">
              <span>{t('change')}</span>
              <Amount value={figures.change} />
            </div>
          )
        )}
        {error && <Alert>{error}</Alert>}
        <button type="submit" hidden />
      </form>
    </Modal>
  );
}

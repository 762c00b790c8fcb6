// Taking payment in cash, by card or both: the amounts typed, the change or what is still due,
// quick cash amounts, and the tenders handed to the screen to complete the sale.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import type { TenderRequest } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Modal } from '../../components/Modal';
import { MoneyInput, parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { currencyDecimals } from '../../i18n/format';
import { amountText, paymentFigures, quickAmounts, type PaymentMode } from './payment';

const TITLE_KEY = { CASH: 'cash', CARD: 'card', MIXED: 'mixed' } as const;

export function PaymentDialog({
  mode,
  total,
  busy,
  error,
  onCancel,
  onComplete,
}: {
  mode: PaymentMode;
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
  const card = useParsedMoney(cardText).amount;
  const cash = useParsedMoney(cashText).amount;
  // Text that is no amount counts as 0; an answer still on its way leaves completion off.
  const reading =
    (mode !== 'CASH' && card === undefined) || (mode !== 'CARD' && cash === undefined);
  const figures = paymentFigures(mode, total, card ?? 0, cash ?? 0);
  const canComplete = figures.valid && !reading && !busy;

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    // Read the texts as they stand now: Enter may come before the last answer.
    const [k, c] = await Promise.all([
      mode === 'CASH' ? 0 : parseMoneyText(cardText, currency).catch(() => null),
      mode === 'CARD' ? 0 : parseMoneyText(cashText, currency).catch(() => null),
    ]);
    const now = paymentFigures(mode, total, k ?? 0, c ?? 0);
    if (now.valid) onComplete(now.tenders);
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
          <Field label={t('cardAmount')}>
            {(props) => (
              <MoneyInput
                {...props}
                value={cardText}
                onChange={setCardText}
                invalid={card === null && cardText.trim() !== ''}
                data-autofocus
                className="pos-pay__input"
              />
            )}
          </Field>
        )}
        {mode !== 'CARD' && (
          <Field label={mode === 'CASH' ? t('amountReceived') : t('cashAmount')}>
            {(props) => (
              <MoneyInput
                {...props}
                value={cashText}
                onChange={setCashText}
                invalid={cash === null && cashText.trim() !== ''}
                data-autofocus={mode === 'CASH' ? true : undefined}
                className="pos-pay__input"
              />
            )}
          </Field>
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
        {figures.missing > 0 ? (
          <div className="pos-pay__due pos-pay__due--missing">
            <span>{t('missing')}</span>
            <Amount value={figures.missing} />
          </div>
        ) : (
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

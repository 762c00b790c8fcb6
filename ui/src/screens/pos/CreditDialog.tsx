// Selling on the customer's account: an optional cash part, the rest on account; whether the
// account may take it, and the credit still available, are the host's (checkout/quote runs the
// credit check of checkout).
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import type {
  CheckoutRequest,
  CustomerWithBalance,
  PaymentRefusal,
  TenderRequest,
} from '../../bridge/operations.generated';
import { BridgeError } from '../../bridge/client';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { DialogActions } from '../../components/DialogActions';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { DecimalField } from '../../kit/DecimalField';
import { creditTenders } from './payment';
import { settledNow, useSettlement } from './useSettlement';

// A limit reached (or none at all) reads as the credit still available; any other refusal (an
// inactive customer) as checkout would word it.
function limitRefusal(refusal: PaymentRefusal, limit: number | null): boolean {
  return (
    refusal.code === 'CREDIT_LIMIT_EXCEEDED' ||
    (refusal.code === 'CREDIT_NOT_ALLOWED' && limit === 0)
  );
}

export function CreditDialog({
  customer,
  request,
  total,
  busy,
  error,
  onCancel,
  onComplete,
}: {
  customer: CustomerWithBalance;
  // The cart as checkout will get it, without tenders.
  request: CheckoutRequest;
  total: number;
  busy: boolean;
  error: string | null;
  onCancel(): void;
  onComplete(tenders: TenderRequest[]): void;
}) {
  const { t, store, errorText } = useSignedIn();
  const [cashText, setCashText] = useState('');
  const cash = useParsedMoney(cashText);
  const settlement = useSettlement(request, creditTenders(total, cash.latest ?? 0));
  const { figures, credit } = settlement;
  const refusal = figures?.refusal ?? null;
  const refused = refusal !== null;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const typed = await parseMoneyText(cashText, store.organization.currency).catch(() => null);
    const now = creditTenders(total, typed ?? 0);
    if (await settledNow(request, now)) onComplete(now);
  };

  return (
    <Modal
      title={`${t('pay')} · ${t('onCredit')}`}
      onClose={onCancel}
      locked={busy}
      footer={
        <DialogActions
          pay
          form="pos-credit"
          confirmLabel={t('completeSale')}
          onCancel={onCancel}
          busy={busy}
          disabled={!settlement.accepted || cash.amount === undefined}
        />
      }
    >
      <form id="pos-credit" className="pos-pay" onSubmit={(e) => void submit(e)}>
        <div className="pos-pay__customer">
          <strong dir="auto">{customer.name}</strong>
          <span>
            {t('balance')} <Amount value={credit?.balance ?? customer.balance} />
          </span>
          {credit && (
            <span>
              {t('creditAvailable')}{' '}
              {credit.available === null ? (
                t('unlimitedCredit')
              ) : (
                <Amount value={credit.available} />
              )}
            </span>
          )}
        </div>
        <div className="pos-pay__total">
          <span>{t('total')}</span>
          <Amount value={total} className="pos-pay__figure" />
        </div>
        <DecimalField
          label={`${t('cashAmount')} (${t('optional')})`}
          value={cashText}
          onChange={setCashText}
          reading={cash.amount}
          data-autofocus
          className="pos-pay__input"
        />
        <div className={refused ? 'pos-pay__due pos-pay__due--missing' : 'pos-pay__due'}>
          <span>{t('onCredit')}</span>
          {figures ? <Amount value={figures.onAccount} /> : <span>—</span>}
        </div>
        {refusal &&
          (credit && limitRefusal(refusal, credit.limit) ? (
            <Alert tone="warn">
              {t('creditAvailable')}: <Amount value={credit.available ?? 0} />
            </Alert>
          ) : (
            <Alert tone="warn">
              {errorText(new BridgeError(refusal.message, 422, refusal.code))}
            </Alert>
          ))}
        {error && <Alert>{error}</Alert>}
        <button type="submit" hidden />
      </form>
    </Modal>
  );
}

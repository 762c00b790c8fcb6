// Selling on the customer's account: an optional cash part, the rest on account within the
// credit still available (or without limit).
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import type { CustomerWithBalance, TenderRequest } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Modal } from '../../components/Modal';
import { MoneyInput, parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { creditFigures } from './payment';

export function CreditDialog({
  customer,
  total,
  busy,
  error,
  onCancel,
  onComplete,
}: {
  customer: CustomerWithBalance;
  total: number;
  busy: boolean;
  error: string | null;
  onCancel(): void;
  onComplete(tenders: TenderRequest[]): void;
}) {
  const { t, store } = useSignedIn();
  const [cashText, setCashText] = useState('');
  const cash = useParsedMoney(cashText).amount;
  const figures = creditFigures(total, cash ?? 0, customer);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const typed = await parseMoneyText(cashText, store.organization.currency).catch(() => null);
    const now = creditFigures(total, typed ?? 0, customer);
    if (now.valid) onComplete(now.tenders);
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
          disabled={!figures.valid || cash === undefined}
        />
      }
    >
      <form id="pos-credit" className="pos-pay" onSubmit={(e) => void submit(e)}>
        <div className="pos-pay__customer">
          <strong dir="auto">{customer.name}</strong>
          <span>
            {t('balance')} <Amount value={customer.balance} />
          </span>
          <span>
            {t('creditAvailable')}{' '}
            {figures.available === null ? (
              t('unlimitedCredit')
            ) : (
              <Amount value={figures.available} />
            )}
          </span>
        </div>
        <div className="pos-pay__total">
          <span>{t('total')}</span>
          <Amount value={total} className="pos-pay__figure" />
        </div>
        <Field label={`${t('cashAmount')} (${t('optional')})`}>
          {(props) => (
            <MoneyInput
              {...props}
              value={cashText}
              onChange={setCashText}
              invalid={cash === null && cashText.trim() !== ''}
              data-autofocus
              className="pos-pay__input"
            />
          )}
        </Field>
        <div className={figures.valid ? 'pos-pay__due' : 'pos-pay__due pos-pay__due--missing'}>
          <span>{t('onCredit')}</span>
          <Amount value={figures.onAccount} />
        </div>
        {!figures.valid && figures.available !== null && (
          <Alert tone="warn">
            {t('creditAvailable')}: <Amount value={figures.available} />
          </Alert>
        )}
        {error && <Alert>{error}</Alert>}
        <button type="submit" hidden />
      </form>
    </Modal>
  );
}

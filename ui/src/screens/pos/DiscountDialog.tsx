// A discount on the whole cart, as an amount in the currency or a percentage of the subtotal.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Modal } from '../../components/Modal';
import { MoneyInput, useParsedMoney } from '../../components/MoneyInput';
import { useParsedQuantity } from '../../components/QuantityInput';
import { currencyDecimals } from '../../i18n/format';
import { amountText, percentDiscount } from './payment';

export function DiscountDialog({
  current,
  subtotal,
  onCancel,
  onConfirm,
}: {
  current: number;
  subtotal: number;
  onCancel(): void;
  onConfirm(discount: number): void;
}) {
  const { t, store } = useSignedIn();
  const currency = store.organization.currency;
  const [percent, setPercent] = useState(false);
  const [text, setText] = useState(
    current > 0 ? amountText(current, currencyDecimals(currency), '.') : '',
  );
  const amount = useParsedMoney(percent ? '' : text).amount;
  // A percentage is read as a decimal number (comma or dot) in thousandths.
  const rate = useParsedQuantity(percent ? text : '');
  const value = percent ? percentDiscount(subtotal, rate ?? 0) : (amount ?? 0);
  const reading = percent ? rate === undefined : amount === undefined;
  const valid = !reading && value >= 0 && value <= subtotal;

  const confirm = (event: FormEvent) => {
    event.preventDefault();
    if (valid) onConfirm(value);
  };

  return (
    <Modal
      title={t('cartDiscount')}
      size="sm"
      onClose={onCancel}
      footer={
        <DialogActions
          form="pos-discount"
          confirmLabel={t('confirm')}
          cancelLabel={t('none')}
          onCancel={() => onConfirm(0)}
          disabled={!valid}
        />
      }
    >
      <form id="pos-discount" className="pos-pay" onSubmit={confirm}>
        <div className="pos-discount__modes" role="group">
          <Button
            variant={percent ? 'outline' : 'primary'}
            aria-pressed={!percent}
            onClick={() => setPercent(false)}
          >
            {currency}
          </Button>
          <Button
            variant={percent ? 'primary' : 'outline'}
            aria-pressed={percent}
            onClick={() => setPercent(true)}
          >
            %
          </Button>
        </div>
        <Field label={t('discount')}>
          {(props) => (
            <MoneyInput
              {...props}
              value={text}
              onChange={setText}
              invalid={!reading && !valid}
              data-autofocus
              className="pos-pay__input"
            />
          )}
        </Field>
        <div className="pos-pay__due">
          <span>{t('discount')}</span>
          <Amount value={value} negative />
        </div>
        <button type="submit" hidden disabled={!valid} />
      </form>
    </Modal>
  );
}

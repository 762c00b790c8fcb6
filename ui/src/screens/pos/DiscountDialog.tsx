// A discount on the whole cart, as an amount in the currency or a percentage of the subtotal.
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DialogActions } from '../../components/DialogActions';
import { Modal } from '../../components/Modal';
import { parseMoneyText, useParsedMoney } from '../../components/MoneyInput';
import { parseQuantityText, useParsedQuantity } from '../../components/QuantityInput';
import { currencyDecimals } from '../../i18n/format';
import { DecimalField } from '../../kit/DecimalField';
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

  // Typed and confirmed at once (Enter right after the figures), the text is read now instead
  // of the keystroke being lost while the field's own reading is out.
  const typedValue = async (): Promise<number | null> => {
    if (!reading) return valid ? value : null;
    if (percent) {
      const typedRate = await parseQuantityText(text).catch(() => null);
      return typedRate === null ? null : percentDiscount(subtotal, typedRate);
    }
    return parseMoneyText(text, currency).catch(() => null);
  };

  const confirm = async (event: FormEvent) => {
    event.preventDefault();
    const typed = await typedValue();
    if (typed !== null && typed >= 0 && typed <= subtotal) onConfirm(typed);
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
      <form id="pos-discount" className="pos-pay" onSubmit={(e) => void confirm(e)}>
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
        <DecimalField
          label={t('discount')}
          value={text}
          onChange={setText}
          error={!reading && !valid ? true : undefined}
          data-autofocus
          className="pos-pay__input"
        />
        <div className="pos-pay__due">
          <span>{t('discount')}</span>
          <Amount value={value} negative />
        </div>
        <button type="submit" hidden />
      </form>
    </Modal>
  );
}

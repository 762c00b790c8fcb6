// The quantity of a measured product (weighed, poured, cut): typed in units with a decimal
// comma, priced by the host as the line would be.
import { unitName } from '../../components/StockBadge';
import { useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { ProductWithStock } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { DialogActions } from '../../components/DialogActions';
import { Modal } from '../../components/Modal';
import { parseQuantityText, useParsedQuantity } from '../../components/QuantityInput';
import { useTypedValue } from '../../components/typedValue';
import { DecimalField } from '../../kit/DecimalField';

export function QuantityDialog({
  product,
  onCancel,
  onConfirm,
}: {
  product: ProductWithStock;
  onCancel(): void;
  onConfirm(quantity: number): void;
}) {
  const { t } = useSignedIn();
  const [text, setText] = useState('1');
  const parsed = useParsedQuantity(text);
  const quantity = parsed && parsed > 0 ? parsed : 0;
  // The line's price as checkout computes it (a one-line quote), never recomputed here.
  const price = useTypedValue(
    String(quantity),
    async (q) => {
      if (Number(q) <= 0) return 0;
      const quote = await call('checkout/quote', {
        lines: [{ productId: product.id, quantity: Number(q) }],
      });
      return quote.lines[0]?.gross ?? null;
    },
    product.id,
  );

  // Enter may come before the host read the last key: read the text as it stands.
  const confirm = async (event: FormEvent) => {
    event.preventDefault();
    const now = await parseQuantityText(text).catch(() => null);
    if (now !== null && now > 0) onConfirm(now);
  };

  return (
    <Modal
      title={<span dir="auto">{product.name}</span>}
      size="sm"
      onClose={onCancel}
      footer={
        <DialogActions
          form="pos-quantity"
          confirmLabel={t('confirm')}
          onCancel={onCancel}
          disabled={quantity <= 0}
        />
      }
    >
      <form id="pos-quantity" className="pos-pay" onSubmit={(e) => void confirm(e)}>
        <DecimalField
          label={`${t('quantity')} (${unitName(t, product.unit)})`}
          value={text}
          onChange={setText}
          reading={parsed}
          data-autofocus
          onFocus={(event) => event.currentTarget.select()}
          className="pos-pay__input"
        />
        <div className="pos-pay__due">
          <span>{t('price')}</span>
          {typeof price === 'number' ? <Amount value={price} /> : <span>—</span>}
        </div>
        <button type="submit" hidden />
      </form>
    </Modal>
  );
}

// The stock of one product by hand and its ledger: the adjustment dialog (a type, a quantity
// with a decimal comma, a reason) and the stock card (opening, in, out, balance and every
// movement, newest first).
import { useEffect, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { MovementType, ProductWithStock, StockCard } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { Select } from '../../components/Select';
import { formatDateTime, formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import type { MessageKey } from '../../i18n/messages';
import { DecimalField } from '../../kit/DecimalField';
import { useAction } from '../../kit/useAction';
import { typedQty } from './productText';

const TYPES: MovementType[] = ['ADJUSTMENT', 'PURCHASE', 'DAMAGE', 'LOSS'];

export function StockAdjustDialog({
  product,
  onSaved,
  onClose,
}: {
  product: ProductWithStock;
  onSaved(): void;
  onClose(): void;
}) {
  const { t, locale } = useSignedIn();
  const [type, setType] = useState<MovementType>('ADJUSTMENT');
  const [quantity, setQuantity] = useState('');
  const [reason, setReason] = useState('');
  const qty = typedQty(quantity.replace('−', '-'));
  const record = useAction(async () => {
    await call('products/recordMovement', {
      productId: product.id,
      type,
      quantity: qty,
      note: reason.trim() === '' ? null : reason.trim(),
    });
    onSaved();
  });
  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (qty !== 0 && !record.busy) void record.run();
  };
  return (
    <Modal
      title={`${t('adjustStock')} · ${product.name}`}
      onClose={onClose}
      locked={record.busy}
      size="sm"
      footer={
        <DialogActions
          confirmLabel={t('save')}
          onCancel={onClose}
          form="stock-adjust"
          busy={record.busy}
          disabled={qty === 0}
        />
      }
    >
      <form id="stock-adjust" className="product-form" onSubmit={submit}>
        {record.failure && <Alert>{record.failure}</Alert>}
        <p>
          {t('catalogueCurrentStock')} : <bdi>{formatQty(product.stock, INTL_LOCALE[locale])}</bdi>
        </p>
        <Field label={t('movementType')}>
          {(control) => (
            <Select
              {...control}
              name="movementType"
              value={type}
              onChange={(e) => setType(e.target.value as MovementType)}
            >
              {TYPES.map((m) => (
                <option key={m} value={m}>
                  {m}
                </option>
              ))}
            </Select>
          )}
        </Field>
        <DecimalField
          label={t('quantity')}
          name="quantity"
          data-autofocus
          hint={type === 'ADJUSTMENT' ? '+5 / −3' : undefined}
          value={quantity}
          onChange={setQuantity}
        />
        <Field label={t('reason')}>
          {(control) => (
            <Input
              {...control}
              name="reason"
              value={reason}
              onChange={(e) => setReason(e.target.value)}
            />
          )}
        </Field>
      </form>
    </Modal>
  );
}

export function StockCardDialog({ productId, onClose }: { productId: string; onClose(): void }) {
  const { t, locale, store } = useSignedIn();
  const [card, setCard] = useState<StockCard | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const { errorText } = useSignedIn();
  useEffect(() => {
    call('stockCard/card', { productId }).then(setCard, setFailure);
  }, [productId]);
  const intl = INTL_LOCALE[locale];
  const qty = (n: number) => formatQty(n, intl);
  const typeText = (type: string) => {
    const key = `mv_${type}` as MessageKey;
    const text = t(key);
    return typeof text === 'string' && text !== '' ? text : type;
  };
  return (
    <Modal
      title={card ? `${t('stockCard')} · ${card.product.name}` : t('loading')}
      onClose={onClose}
    >
      {failure !== null && <Alert>{errorText(failure)}</Alert>}
      {card && (
        <div className="stock-card">
          <dl className="stock-card__figures">
            {(
              [
                ['stockOpening', card.opening],
                ['stockIn', card.totals.in],
                ['stockOut', card.totals.out],
                ['stockBalance', card.closing],
              ] as const
            ).map(([key, value]) => (
              <div key={key}>
                <dt>{t(key)}</dt>
                <dd>
                  <bdi>{qty(value)}</bdi>
                </dd>
              </div>
            ))}
          </dl>
          <table className="table stock-card__lines">
            <thead>
              <tr>
                <th>{t('date')}</th>
                <th>{t('type')}</th>
                <th>{t('document')}</th>
                <th className="table__num">{t('quantity')}</th>
                <th className="table__num">{t('stockBalance')}</th>
                <th>{t('user')}</th>
              </tr>
            </thead>
            <tbody>
              {[...card.movements].reverse().map((m, i) => (
                <tr key={i}>
                  <td>{formatDateTime(m.at, intl, store.organization.timezone)}</td>
                  <td>
                    {typeText(m.type)}
                    {m.note && <small className="stock-card__note">{m.note}</small>}
                  </td>
                  <td dir="ltr">{m.document ?? ''}</td>
                  <td className={m.quantity < 0 ? 'table__num text-danger' : 'table__num text-pay'}>
                    <bdi>
                      {m.quantity > 0 ? '+' : ''}
                      {qty(m.quantity)}
                    </bdi>
                  </td>
                  <td className="table__num">
                    <bdi>{qty(m.balance)}</bdi>
                  </td>
                  <td>{m.user ?? ''}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </Modal>
  );
}

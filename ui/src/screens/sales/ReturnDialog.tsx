// Taking goods back from a sale: per line the quantity to return (within what is left of it)
// and whether it goes back on the shelf, the reason (focused first) and the refund method.
// The confirm button shows the refund to expect; the host computes and checks the real one.
import { useState, type FormEvent } from 'react';
import { useApp } from '../../app/appState';
import type { PaymentMethod, ReturnRequest, SaleDetail } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { DialogActions } from '../../components/DialogActions';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Modal } from '../../components/Modal';
import { Select } from '../../components/Select';
import { useQuantityText } from '../../components/StockBadge';
import {
  canIncrease,
  decreased,
  estimatedRefund,
  increased,
  initialRefundMethod,
  returnable,
  returnRequest,
  type DraftLine,
} from './returnDraft';

export function ReturnDialog({
  detail,
  busy,
  failure,
  onConfirm,
  onClose,
}: {
  detail: SaleDetail;
  busy: boolean;
  // The host's refusal of the last attempt, in the user's language.
  failure: string | null;
  onConfirm(request: ReturnRequest): void;
  onClose(): void;
}) {
  const { t } = useApp();
  const quantityText = useQuantityText();
  const [draft, setDraft] = useState<Record<string, DraftLine>>(() =>
    Object.fromEntries(detail.lines.map((l) => [l.id, { quantity: 0, restock: true }])),
  );
  const [reason, setReason] = useState('');
  const [method, setMethod] = useState<PaymentMethod>(() => initialRefundMethod(detail.payments));
  const estimate = estimatedRefund(detail.lines, draft);
  const chosen = detail.lines.some((l) => (draft[l.id]?.quantity ?? 0) > 0);
  const ready = chosen && reason.trim() !== '' && !busy;
  const formId = `return-${detail.sale.id}`;

  const change = (lineId: string, next: Partial<DraftLine>) =>
    setDraft((d) => ({ ...d, [lineId]: { ...d[lineId]!, ...next } }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    onConfirm(returnRequest(detail.sale.id, detail.lines, draft, reason, method));
  };

  return (
    <Modal
      title={t('returnItems')}
      onClose={onClose}
      locked={busy}
      footer={
        <DialogActions
          form={formId}
          busy={busy}
          disabled={!ready}
          confirmLabel={
            <>
              {t('createReturn')} · <Amount value={estimate} />
            </>
          }
          onCancel={onClose}
        />
      }
    >
      <form id={formId} className="return-form" onSubmit={submit}>
        <Field label={t('returnReason')} required>
          {(props) => (
            <Input
              {...props}
              data-autofocus
              name="reason"
              value={reason}
              onChange={(e) => setReason(e.target.value)}
            />
          )}
        </Field>
        <Field label={t('refundMethod')}>
          {(props) => (
            <Select
              {...props}
              name="refundMethod"
              value={method}
              onChange={(e) => setMethod(e.target.value as PaymentMethod)}
            >
              <option value="CASH">{t('cash')}</option>
              <option value="CARD">{t('card')}</option>
              {detail.sale.customerId && (
                <option value="CREDIT">
                  {t('onCredit')} · {detail.customerName ?? ''}
                </option>
              )}
            </Select>
          )}
        </Field>
        <ul className="return-form__lines">
          {detail.lines.map((line) => {
            const left = returnable(line);
            const q = draft[line.id]?.quantity ?? 0;
            return (
              <li
                key={line.id}
                className={left > 0 ? 'return-line' : 'return-line return-line--spent'}
                data-testid="return-line"
              >
                <div className="return-line__what">
                  <span className="return-line__name">{line.productName}</span>
                  <span className="return-line__left">
                    <bdi>{quantityText(left, line.unit)}</bdi>
                    {' / '}
                    <bdi>{quantityText(line.quantity, line.unit)}</bdi>
                  </span>
                </div>
                <div className="return-line__stepper">
                  <Button
                    size="sm"
                    aria-label={`− ${line.productName}`}
                    disabled={q <= 0 || busy}
                    onClick={() => change(line.id, { quantity: decreased(line, q) })}
                  >
                    −
                  </Button>
                  <output className="return-line__qty" data-testid="return-qty">
                    <bdi>{quantityText(q, line.unit)}</bdi>
                  </output>
                  <Button
                    size="sm"
                    aria-label={`+ ${line.productName}`}
                    disabled={!canIncrease(line, q) || busy}
                    onClick={() => change(line.id, { quantity: increased(line, q) })}
                  >
                    +
                  </Button>
                </div>
                <Checkbox
                  checked={draft[line.id]?.restock ?? true}
                  disabled={left <= 0 || busy}
                  onChange={(restock) => change(line.id, { restock })}
                >
                  {t('restock')}
                </Checkbox>
              </li>
            );
          })}
        </ul>
        {failure && <Alert>{failure}</Alert>}
      </form>
    </Modal>
  );
}

// One past sale: its lines with what came back of them, discount and total, payments, the
// returns taken (each reprintable as a copy), and the buttons to print its receipt and to
// take goods back. P prints, R opens the return dialog.
import { useEffect, useRef } from 'react';
import { useApp } from '../../app/appState';
import type { SaleDetail } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { DateText } from '../../components/DateText';
import { Modal } from '../../components/Modal';
import { usePaymentMethodLabel } from '../../components/paymentMethod';
import { useQuantityText } from '../../components/StockBadge';
import { returnable } from './returnDraft';

export interface ScreenAlert {
  tone: 'ok' | 'warn' | 'danger';
  text: string;
}

export function SaleDetailDialog({
  detail,
  alert,
  printing,
  onPrint,
  onReprintReturn,
  onReturn,
  onClose,
}: {
  detail: SaleDetail;
  alert: ScreenAlert | null;
  printing: boolean;
  onPrint(): void;
  onReprintReturn(returnId: string): void;
  onReturn(): void;
  onClose(): void;
}) {
  const { t, can } = useApp();
  const quantityText = useQuantityText();
  const methodLabel = usePaymentMethodLabel();
  const { sale } = detail;
  const mayReturn = can('return.create') && detail.lines.some((l) => returnable(l) > 0);
  const mayPrint = can('sale.reprint');
  const printLabel = detail.printCount > 0 ? t('reprint') : t('printReceipt');

  // The letters act wherever the focus is in the dialog, except in a text field.
  const keys = useRef({ print: () => {}, giveBack: () => {} });
  useEffect(() => {
    keys.current = {
      print: () => mayPrint && !printing && onPrint(),
      giveBack: () => mayReturn && onReturn(),
    };
  });
  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented) return;
      if (event.target instanceof Element && event.target.closest('input, textarea, select')) {
        return;
      }
      const key = event.key.toLowerCase();
      if (key === 'p') keys.current.print();
      else if (key === 'r') keys.current.giveBack();
      else return;
      event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  return (
    <Modal
      title={
        <>
          {t('receiptNumber')} <bdi dir="ltr">{sale.receiptNumber}</bdi>
        </>
      }
      onClose={onClose}
      footer={
        <>
          {mayReturn && (
            <Button variant="danger" keyHint="R" onClick={onReturn}>
              {t('returnItems')}
            </Button>
          )}
          {mayPrint && (
            <Button variant="primary" keyHint="P" disabled={printing} onClick={onPrint}>
              {printLabel}
            </Button>
          )}
        </>
      }
    >
      <div className="sale-detail">
        <p className="sale-detail__facts">
          <DateText value={sale.createdAt} />
          <span>
            {t('cashier')}: {detail.cashierName}
          </span>
        </p>
        <ul className="sale-detail__lines">
          {detail.lines.map((line) => (
            <li key={line.id} className="sale-detail__line" data-testid="sale-line">
              <div className="sale-detail__what">
                <span className="sale-detail__name">{line.productName}</span>
                <span className="sale-detail__how">
                  <bdi>{quantityText(line.quantity, line.unit)}</bdi>
                  {' × '}
                  <Amount value={line.unitPrice} />
                  {line.discount > 0 && (
                    <>
                      {' · '}
                      {t('discount')} <Amount value={line.discount} negative />
                    </>
                  )}
                </span>
              </div>
              {line.returnedQuantity > 0 && (
                <Badge tone="danger">
                  <bdi>{quantityText(line.returnedQuantity, line.unit)}</bdi> {t('returned')}
                </Badge>
              )}
              <Amount value={line.total} className="sale-detail__figure" />
            </li>
          ))}
        </ul>
        <dl className="sale-detail__sums">
          {sale.discount > 0 && (
            <div>
              <dt>{t('discount')}</dt>
              <dd>
                <Amount value={sale.discount} negative />
              </dd>
            </div>
          )}
          <div className="sale-detail__total">
            <dt>{t('total')}</dt>
            <dd>
              <Amount value={sale.total} />
            </dd>
          </div>
          {detail.payments.map((p) => (
            <div key={p.id}>
              <dt>{methodLabel(p.method)}</dt>
              <dd>
                <Amount value={p.amount} />
                {p.change > 0 && (
                  <>
                    {' ('}
                    {t('change')} <Amount value={p.change} />
                    {')'}
                  </>
                )}
              </dd>
            </div>
          ))}
        </dl>
        {detail.returns.length > 0 && (
          <ul className="sale-detail__returns">
            {detail.returns.map((r) => (
              <li key={r.id} data-testid="sale-return">
                <span>
                  {t('refunded')} · <bdi dir="ltr">{r.returnNumber}</bdi> · <bdi>{r.reason}</bdi>
                </span>
                <Amount value={r.totalRefund} negative />
                {mayPrint && (
                  <Button variant="ghost" size="sm" onClick={() => onReprintReturn(r.id)}>
                    {t('reprint')}
                  </Button>
                )}
              </li>
            ))}
          </ul>
        )}
        {alert && <Alert tone={alert.tone}>{alert.text}</Alert>}
      </div>
    </Modal>
  );
}

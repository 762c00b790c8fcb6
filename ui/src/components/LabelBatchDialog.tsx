// Price labels for a list of products: lines added with the product picker (a product picked
// again gets one more copy), copies per line from 0 to 999, a preview of the first label, and
// printing through the hardware layer, which groups the lines by barcode symbology for the
// label printer (or the driver's label sheet). A batch of 10,000 copies or more asks first.
import { useEffect, useState } from 'react';
import { useApp } from '../app/appState';
import { call } from '../bridge/client';
import type { ProductWithStock } from '../bridge/operations.generated';
import { Alert } from './Alert';
import { Button } from './Button';
import { EmptyState } from './EmptyState';
import { Input } from './Input';
import { Modal } from './Modal';
import { ProductPicker } from './ProductPicker';
import './LabelBatchDialog.css';

export interface LabelLine {
  productId: string;
  name: string;
  barcode: string | null;
  sku: string;
  sellingPrice: number;
  copies: number;
}

export function labelLineOf(
  product: Pick<ProductWithStock, 'id' | 'name' | 'barcode' | 'sku' | 'sellingPrice'>,
  copies = 1,
): LabelLine {
  return {
    productId: product.id,
    name: product.name,
    barcode: product.barcode ?? null,
    sku: product.sku,
    sellingPrice: product.sellingPrice,
    copies,
  };
}

export const MAX_COPIES = 999;
// From this many copies the batch asks before printing.
export const CONFIRM_COPIES = 10000;

export function copiesOf(text: string): number {
  const digits = text.replace(/\D/g, '');
  return digits === '' ? 0 : Math.min(MAX_COPIES, Number(digits));
}

export function LabelBatchDialog({
  initial,
  title,
  onClose,
}: {
  initial: readonly LabelLine[];
  title?: string;
  onClose(): void;
}) {
  const { t, money, store } = useApp();
  const currency = store?.organization.currency ?? 'DZD';
  const [lines, setLines] = useState<LabelLine[]>([...initial]);
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<{ ok: boolean; text: string } | null>(null);
  const [asking, setAsking] = useState(false);
  const [printerMissing, setPrinterMissing] = useState(false);
  const total = lines.reduce((sum, l) => sum + l.copies, 0);

  useEffect(() => {
    void call('hardware/getProfile', {}).then(
      (profile) => setPrinterMissing(!profile.labelPrinter),
      () => setPrinterMissing(false),
    );
  }, []);

  const pick = (product: ProductWithStock) =>
    setLines((current) =>
      current.some((l) => l.productId === product.id)
        ? current.map((l) =>
            l.productId === product.id ? { ...l, copies: Math.min(MAX_COPIES, l.copies + 1) } : l,
          )
        : [...current, labelLineOf(product)],
    );

  const print = async () => {
    setAsking(false);
    setBusy(true);
    setOutcome(null);
    try {
      const result = await call('hardware/printLabels', {
        items: lines
          .filter((l) => l.copies > 0)
          .map((l) => ({ productId: l.productId, copies: l.copies })),
      });
      setOutcome(
        result.ok
          ? { ok: true, text: `✓ ${total} ${t('labelsPrinted')}` }
          : { ok: false, text: result.error ?? t('catalogueLabelsFailed') },
      );
    } catch (error) {
      setOutcome({ ok: false, text: String((error as Error).message ?? error) });
    } finally {
      setBusy(false);
    }
  };

  const first = lines[0];
  return (
    <Modal
      title={title ?? t('printLabels')}
      onClose={onClose}
      locked={busy}
      footer={
        <>
          <Button onClick={onClose} disabled={busy}>
            {t('close')}
          </Button>
          <Button
            variant="primary"
            disabled={busy || total === 0}
            onClick={() => (total >= CONFIRM_COPIES ? setAsking(true) : void print())}
            data-testid="labels-print"
          >
            {t('printLabels')} ({total})
          </Button>
        </>
      }
    >
      <div className="label-batch">
        <ProductPicker onPick={pick} placeholder={t('addProductToLabels')} />
        {printerMissing && <Alert tone="warn">{t('labelPrinterMissing')}</Alert>}
        {asking && (
          <Alert tone="warn">
            <p>
              {t('catalogueManyLabels')} ({total})
            </p>
            <Button variant="primary" size="sm" onClick={() => void print()}>
              {t('confirm')}
            </Button>{' '}
            <Button size="sm" onClick={() => setAsking(false)}>
              {t('cancel')}
            </Button>
          </Alert>
        )}
        {outcome && <Alert tone={outcome.ok ? 'ok' : 'danger'}>{outcome.text}</Alert>}
        {lines.length === 0 ? (
          <EmptyState>{t('noItems')}</EmptyState>
        ) : (
          <ul className="label-batch__lines">
            {lines.map((l, i) => (
              <li key={l.productId} className="label-batch__line">
                <span className="label-batch__name">{l.name}</span>
                <span dir="ltr" className="label-batch__code">
                  {l.barcode ?? `${l.sku} (Code 128)`}
                </span>
                <span className="label-batch__price">
                  {money(l.sellingPrice)} {currency}
                </span>
                <Input
                  kind="code"
                  inputMode="numeric"
                  aria-label={`${t('copies')} ${l.name}`}
                  className="label-batch__copies"
                  value={String(l.copies)}
                  onChange={(e) => {
                    const copies = copiesOf(e.target.value);
                    setLines((c) => c.map((x, j) => (j === i ? { ...x, copies } : x)));
                  }}
                />
                <Button
                  variant="ghost"
                  size="sm"
                  aria-label={`✕ ${l.name}`}
                  onClick={() => setLines((c) => c.filter((_, j) => j !== i))}
                >
                  ✕
                </Button>
              </li>
            ))}
          </ul>
        )}
        {first && (
          <figure className="label-batch__preview" aria-label={t('printLabels')}>
            <div className="label-batch__preview-name">{first.name}</div>
            <div className="label-batch__preview-code" dir="ltr">
              {first.barcode ?? first.sku}
            </div>
            <div className="label-batch__preview-price">
              {money(first.sellingPrice)} {currency}
            </div>
          </figure>
        )}
      </div>
    </Modal>
  );
}

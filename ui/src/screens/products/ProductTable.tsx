// The catalogue's table: only the rows in view (and a few around them) are drawn, so a list of
// a hundred thousand products scrolls as one of fifty; nearing the end of the rows held asks
// for the next page. Rows keep one height so that a scroll position names a row.
import { memo, useLayoutEffect, useRef, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import type { ProductWithStock } from '../../bridge/operations.generated';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { EmptyState } from '../../components/EmptyState';
import { formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { marginPercent } from './productText';

export const ROW_HEIGHT = 48;
const OVERSCAN = 8;
// Rows left below the view when the next page is asked for.
const PREFETCH = 100;

export type RowAction = 'edit' | 'stock' | 'card' | 'label';

export interface ProductTableProps {
  rows: readonly ProductWithStock[];
  categoryName(id: string | null): string;
  onAction(action: RowAction, product: ProductWithStock): void;
  onNearEnd(): void;
  empty: string;
  // The search term the rows shown answer (null while a newer one is asked): for tests and
  // the browser benchmark to know the list is redrawn.
  answered: string | null;
}

const StockCell = memo(function StockCell({ p }: { p: ProductWithStock }) {
  const { locale } = useSignedIn();
  if (!p.trackStock) return <span>∞</span>;
  const tone = p.stockStatus === 'OUT' ? 'danger' : p.stockStatus === 'LOW' ? 'warn' : 'neutral';
  return (
    <Badge tone={tone}>
      <bdi>{formatQty(p.stock, INTL_LOCALE[locale])}</bdi>
      {p.unit !== 'PCS' ? ` ${p.unit.toLowerCase()}` : ''}
    </Badge>
  );
});

export function ProductTable({
  rows,
  categoryName,
  onAction,
  onNearEnd,
  empty,
  answered,
}: ProductTableProps) {
  const { t, money, can } = useSignedIn();
  const viewport = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(480);

  useLayoutEffect(() => {
    const el = viewport.current;
    if (!el) return;
    const measure = () => setHeight(el.clientHeight || 480);
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => observer?.disconnect();
  }, []);

  // A new filter starts at the top (the scroll event then moves the window).
  const first = rows[0]?.id;
  useLayoutEffect(() => {
    if (viewport.current) viewport.current.scrollTop = 0;
  }, [first]);

  const start = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - OVERSCAN);
  const end = Math.min(rows.length, Math.ceil((scrollTop + height) / ROW_HEIGHT) + OVERSCAN);

  useLayoutEffect(() => {
    if (rows.length > 0 && end + PREFETCH >= rows.length) onNearEnd();
  }, [end, rows.length, onNearEnd]);

  const manage = can('product.manage');
  const adjust = can('inventory.adjust');

  return (
    <div
      className="products-table"
      role="table"
      aria-rowcount={rows.length}
      aria-busy={answered === null}
      data-answered={answered ?? undefined}
    >
      <div className="products-row products-row--head" role="row">
        <span role="columnheader">{t('name')}</span>
        <span role="columnheader">{t('barcode')}</span>
        <span role="columnheader">{t('category')}</span>
        <span role="columnheader" className="num">
          {t('purchasePrice')}
        </span>
        <span role="columnheader" className="num">
          {t('sellingPrice')}
        </span>
        <span role="columnheader" className="num">
          {t('margin')}
        </span>
        <span role="columnheader" className="num">
          {t('stock')}
        </span>
        <span role="columnheader" />
      </div>
      <div
        ref={viewport}
        className="products-table__viewport"
        data-testid="products-viewport"
        onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
      >
        {rows.length === 0 ? (
          <EmptyState>{empty}</EmptyState>
        ) : (
          <div style={{ height: rows.length * ROW_HEIGHT, position: 'relative' }}>
            {rows.slice(start, end).map((p, i) => (
              <div
                key={p.id}
                role="row"
                aria-rowindex={start + i + 1}
                data-testid="product-row"
                className={p.active ? 'products-row' : 'products-row is-archived'}
                style={{ transform: `translateY(${(start + i) * ROW_HEIGHT}px)` }}
              >
                <span role="cell" className="products-row__name">
                  <span className="products-row__title">{p.name}</span>
                  <small dir="ltr">{p.sku}</small>
                </span>
                <span role="cell" dir="ltr" className="products-row__code">
                  {p.barcode ?? '—'}
                </span>
                <span role="cell" className="products-row__category">
                  {categoryName(p.categoryId)}
                </span>
                <span role="cell" className="num">
                  {money(p.purchasePrice)}
                </span>
                <span role="cell" className="num strong">
                  {money(p.sellingPrice)}
                </span>
                <span role="cell" className="num">
                  <bdi>{marginPercent(p.purchasePrice, p.sellingPrice)} %</bdi>
                </span>
                <span role="cell" className="num">
                  <StockCell p={p} />
                </span>
                <span role="cell" className="products-row__actions">
                  {manage && (
                    <Button size="sm" variant="ghost" onClick={() => onAction('edit', p)}>
                      {t('edit')}
                    </Button>
                  )}
                  {adjust && p.trackStock && (
                    <Button size="sm" variant="ghost" onClick={() => onAction('stock', p)}>
                      {t('stock')}
                    </Button>
                  )}
                  {p.trackStock && (
                    <Button
                      size="sm"
                      variant="ghost"
                      title={t('stockCard')}
                      aria-label={`${t('stockCard')} ${p.name}`}
                      onClick={() => onAction('card', p)}
                    >
                      ☰
                    </Button>
                  )}
                  {p.barcode && (
                    <Button
                      size="sm"
                      variant="ghost"
                      title={t('printLabels')}
                      aria-label={`${t('printLabels')} ${p.name}`}
                      onClick={() => onAction('label', p)}
                    >
                      🏷
                    </Button>
                  )}
                </span>
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}

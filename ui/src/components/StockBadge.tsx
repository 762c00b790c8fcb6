// A product's stock on hand as a badge: danger when none is left, warning at or under the
// minimum, neutral otherwise; nothing for products whose stock is not tracked.
import { useApp } from '../app/appState';
import { formatQty } from '../i18n/format';
import { INTL_LOCALE } from '../i18n/languages';
import { Badge, type BadgeTone } from './Badge';

export interface StockFacts {
  stock: number;
  minimumStock: number;
  trackStock: boolean;
  unit: string;
}

export function stockTone({ stock, minimumStock }: StockFacts): BadgeTone {
  if (stock <= 0) return 'danger';
  if (minimumStock > 0 && stock <= minimumStock) return 'warn';
  return 'neutral';
}

// The quantity with the unit in lower case, except for pieces.
export function useQuantityText(): (quantity: number, unit: string) => string {
  const { locale } = useApp();
  return (quantity, unit) => {
    const q = formatQty(quantity, INTL_LOCALE[locale]);
    return unit === 'PCS' ? q : `${q} ${unit.toLowerCase()}`;
  };
}

export function StockBadge({ product }: { product: StockFacts }) {
  const { t } = useApp();
  const quantityText = useQuantityText();
  if (!product.trackStock) return null;
  const tone = stockTone(product);
  return (
    <Badge tone={tone}>
      {tone === 'danger' ? t('outOfStock') : <bdi>{quantityText(product.stock, product.unit)}</bdi>}
    </Badge>
  );
}

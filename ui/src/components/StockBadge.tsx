// A product's stock on hand as a badge in the tone of the status the host gave it: danger when
// none is left, warning when low, neutral otherwise; nothing for products whose stock is not
// tracked.
import { COUNTED_UNIT, type StockStatus } from '../bridge/operations.generated';
import { useApp } from '../app/appState';
import { formatQty } from '../i18n/format';
import { INTL_LOCALE } from '../i18n/languages';
import { Badge, type BadgeTone } from './Badge';

export interface StockFacts {
  stock: number;
  stockStatus: StockStatus;
  trackStock: boolean;
  unit: string;
}

const TONE: Record<StockStatus, BadgeTone> = {
  OUT: 'danger',
  LOW: 'warn',
  OK: 'neutral',
  DORMANT: 'neutral',
};

// The quantity with the unit in lower case, except for pieces.
export function useQuantityText(): (quantity: number, unit: string) => string {
  const { locale } = useApp();
  return (quantity, unit) => {
    const q = formatQty(quantity, INTL_LOCALE[locale]);
    return unit === COUNTED_UNIT ? q : `${q} ${unit.toLowerCase()}`;
  };
}

export function StockBadge({ product }: { product: StockFacts }) {
  const { t } = useApp();
  const quantityText = useQuantityText();
  if (!product.trackStock) return null;
  const tone = TONE[product.stockStatus];
  return (
    <Badge tone={tone}>
      {product.stockStatus === 'OUT' ? (
        t('outOfStock')
      ) : (
        <bdi>{quantityText(product.stock, product.unit)}</bdi>
      )}
    </Badge>
  );
}

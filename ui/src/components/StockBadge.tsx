// A product's stock on hand as a badge in the tone of the status the host gave it: danger when
// none is left, warning when low, neutral otherwise; nothing for products whose stock is not
// tracked.
import { WithNumbers } from './NumberRuns';
import { COUNTED_UNIT, type StockStatus } from '../bridge/operations.generated';
import { useApp } from '../app/appState';
import { formatQty } from '../i18n/format';
import { INTL_LOCALE } from '../i18n/languages';
import type { MessageKey } from '../i18n/messages';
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

const UNIT_KEY: Readonly<Record<string, MessageKey>> = { KG: 'unit_KG', L: 'unit_L', M: 'unit_M' };

// A measured unit's name in the interface language; lower case where the catalogue has none.
export function unitName(t: (key: MessageKey) => string, unit: string): string {
  const key = UNIT_KEY[unit];
  return key ? t(key) : unit.toLowerCase();
}

// The quantity with the unit in the interface language ("0,5 kg", "0,5 كغ"), except for pieces;
// a unit without a catalogue text is written in lower case.
export function useQuantityText(): (quantity: number, unit: string) => string {
  const { locale, t } = useApp();
  return (quantity, unit) => {
    const q = formatQty(quantity, INTL_LOCALE[locale]);
    if (unit === COUNTED_UNIT) return q;
    return `${q} ${unitName(t, unit)}`;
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
        <WithNumbers text={quantityText(product.stock, product.unit)} />
      )}
    </Badge>
  );
}

// The sale's figures as the host priced them: subtotal with the item count, discount, tax
// and the total in large figures. Without a priced cart every amount shows 0.
import { Figure } from '../../components/Figure';
import { useSignedIn } from '../../app/appState';
import type { CartQuote } from '../../bridge/operations.generated';
import { Amount } from '../../components/Amount';
import { formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { countedWord } from '../../i18n/plural';

// A total whose text is longer than this is set in smaller figures so it stays on one line.
const LONG_TOTAL = 11;

export function TotalsPanel({ quote, stale }: { quote: CartQuote | null; stale: boolean }) {
  const { t, money, locale, store } = useSignedIn();
  const subtotal = quote?.subtotal ?? 0;
  const discount = quote?.discount ?? 0;
  const total = quote?.total ?? 0;
  const itemCount = quote?.itemCount ?? 0;
  const items = formatQty(itemCount, INTL_LOCALE[locale]);
  return (
    <section className={stale ? 'pos-totals pos-totals--stale' : 'pos-totals'} aria-live="polite">
      <div className="pos-totals__row">
        <span>
          {t('subtotal')} · <Figure>{items}</Figure>{' '}
          {countedWord(locale, 'items', itemCount / 1000)}
        </span>
        <Amount value={subtotal} />
      </div>
      {discount > 0 && (
        <div className="pos-totals__row pos-totals__row--discount">
          <span>{t('discount')}</span>
          <Amount value={discount} negative />
        </div>
      )}
      <div className="pos-totals__row pos-totals__row--tax">
        <span>{store.organization.pricesIncludeTax ? t('tax') : t('taxExcl')}</span>
        <Amount value={quote?.tax ?? 0} />
      </div>
      <div className="pos-totals__total">
        <span>{t('total')}</span>
        <Amount
          value={total}
          className={
            money(total).length > LONG_TOTAL
              ? 'pos-totals__figure pos-totals__figure--long'
              : 'pos-totals__figure'
          }
        />
      </div>
    </section>
  );
}

// The sales on hold at this till, one button each (customer or ticket number, items, time
// held and total); pressing one resumes it.
import { Figure } from '../../components/Figure';
import { useSignedIn } from '../../app/appState';
import { Amount } from '../../components/Amount';
import { formatQty } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { countedWord } from '../../i18n/plural';
import { heldItemCount } from './cart';
import type { HeldSale } from './heldSales';

export function HeldBar({
  held,
  onResume,
}: {
  held: readonly HeldSale[];
  onResume(id: string): void;
}) {
  const { t, locale, store } = useSignedIn();
  if (held.length === 0) return null;
  const time = new Intl.DateTimeFormat(INTL_LOCALE[locale], {
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
    timeZone: store.organization.timezone,
  });
  return (
    <div className="pos-held" data-testid="pos-held">
      <span className="pos-held__label">{t('heldSales')}</span>
      {held.map((sale, index) => (
        <button
          key={sale.id}
          type="button"
          className="pos-held__sale"
          title={t('heldResume')}
          onClick={() => onResume(sale.id)}
        >
          <span className="pos-held__who" dir="auto">
            {sale.customer?.name ?? `${t('heldTicket')} ${index + 1}`}
          </span>
          <span className="pos-held__meta">
            <Figure>{formatQty(heldItemCount(sale.cart), INTL_LOCALE[locale])}</Figure>{' '}
            {countedWord(locale, 'items', heldItemCount(sale.cart) / 1000)} ·{' '}
            <Figure>{time.format(new Date(sale.heldAt))}</Figure>
          </span>
          <Amount value={sale.total} className="pos-held__total" />
        </button>
      ))}
    </div>
  );
}

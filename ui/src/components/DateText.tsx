// An instant as the back-office screens show it: the interface locale's short date and a
// 24-hour time (or one of the two) in the organization's time zone, as one left-to-right run
// so that an Arabic screen keeps day, month and year in their written order.
import { useApp } from '../app/appState';
import { formatDate, type DateParts } from '../i18n/format';
import { INTL_LOCALE } from '../i18n/languages';
import { DEFAULT_TIME_ZONE } from './timeZone';

// The formatter itself, for texts composed on a screen.
export function useDateFormat(): (instant: number, parts?: DateParts) => string {
  const { locale, store } = useApp();
  const zone = store?.organization.timezone ?? DEFAULT_TIME_ZONE;
  return (instant, parts = 'dateTime') => formatDate(instant, INTL_LOCALE[locale], zone, parts);
}

export function DateText({ value, parts = 'dateTime' }: { value: number; parts?: DateParts }) {
  const format = useDateFormat();
  return (
    <bdi dir="ltr" className="date-text">
      {format(value, parts)}
    </bdi>
  );
}

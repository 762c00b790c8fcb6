// Display text of amounts (integer minor units) and quantities (integer thousandths) in a
// language's CLDR locale. Values reach Intl as exact decimal text, never as a divided float.

const CURRENCY_DECIMALS: Readonly<Record<string, number>> = {
  DZD: 2,
  EUR: 2,
  USD: 2,
  MAD: 2,
  TND: 3,
};

// The currency's number of minor-unit digits; any code outside the table has 2.
export function currencyDecimals(currency: string): number {
  return CURRENCY_DECIMALS[currency] ?? 2;
}

function assertInteger(value: number, name: string, what: string): void {
  if (!Number.isSafeInteger(value)) {
    throw new RangeError(`${name} must be ${what}, got ${String(value)}`);
  }
}

// The integer scaled down by 10^decimals as exact decimal text: 150050, 2 -> "1500.50".
function scaledDecimal(value: number, decimals: number): string {
  const digits = Math.abs(value)
    .toString()
    .padStart(decimals + 1, '0');
  const sign = value < 0 ? '-' : '';
  if (decimals === 0) return sign + digits;
  return `${sign}${digits.slice(0, -decimals)}.${digits.slice(-decimals)}`;
}

const formatters = new Map<string, Intl.NumberFormat>();

function formatter(key: string, make: () => Intl.NumberFormat): Intl.NumberFormat {
  let f = formatters.get(key);
  if (!f) {
    f = make();
    formatters.set(key, f);
  }
  return f;
}

// The amount in the locale's currency format, with exactly the currency's decimals.
//   formatMoney(150050, 'DZD', 'fr-DZ') === '1\u202f500,50\u00a0DA'
export function formatMoney(amount: number, currency: string, locale: string): string {
  assertInteger(amount, 'amount', 'an integer amount in minor units');
  const decimals = currencyDecimals(currency);
  const f = formatter(`money|${locale}|${currency}`, () => {
    return new Intl.NumberFormat(locale, {
      style: 'currency',
      currency,
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
  });
  return f.format(scaledDecimal(amount, decimals) as Intl.StringNumericLiteral);
}

// The quantity in units, grouped, with at most three decimals and no trailing zeros.
//   formatQty(1500, 'fr-DZ') === '1,5'
export function formatQty(quantity: number, locale: string): string {
  assertInteger(quantity, 'quantity', 'an integer (thousandths)');
  const f = formatter(`qty|${locale}`, () => {
    return new Intl.NumberFormat(locale, { maximumFractionDigits: 3 });
  });
  return f.format(scaledDecimal(quantity, 3) as Intl.StringNumericLiteral);
}

// An instant as a medium date and a 24-hour short time in the organization's time zone.
//   formatDateTime(0, 'fr-DZ', 'Africa/Algiers') === '1 janv. 1970, 01:00'
export function formatDateTime(instant: number, locale: string, timeZone: string): string {
  const f = new Intl.DateTimeFormat(locale, {
    dateStyle: 'medium',
    timeStyle: 'short',
    hourCycle: 'h23',
    timeZone,
  });
  return f.format(new Date(instant));
}

// Marks that Intl puts around date fields in right-to-left locales; a date shown as one
// left-to-right run does without them.
const DIRECTION_MARKS = /[\u200e\u200f\u061c]/g;

export type DateParts = 'dateTime' | 'date' | 'time';

// An instant in the locale's short date style and/or a 24-hour short time, in the
// organization's time zone, without direction marks (shown left to right in every language).
//   formatDate(Date.UTC(2026, 0, 1), 'fr-DZ', 'Africa/Algiers') === '01/01/2026 01:00'
//   formatDate(Date.UTC(2026, 0, 1), 'ar-DZ', 'Africa/Algiers', 'date') === '1/1/2026'
export function formatDate(
  instant: number,
  locale: string,
  timeZone: string,
  parts: DateParts = 'dateTime',
): string {
  const f = new Intl.DateTimeFormat(locale, {
    dateStyle: parts === 'time' ? undefined : 'short',
    timeStyle: parts === 'date' ? undefined : 'short',
    hourCycle: parts === 'date' ? undefined : 'h23',
    timeZone,
  });
  return f.format(new Date(instant)).replace(DIRECTION_MARKS, '');
}

// The calendar day ("2027-01-02") on which the instant falls in the time zone.
export function dayIn(instant: number, timeZone: string): string {
  const parts = new Intl.DateTimeFormat('en-CA', {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    timeZone,
  }).formatToParts(new Date(instant));
  const part = (type: string) => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('year')}-${part('month')}-${part('day')}`;
}

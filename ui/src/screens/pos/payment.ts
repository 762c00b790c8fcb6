// What the payment dialogs hand to checkout: the tenders built from the amounts typed, the quick
// cash amounts and amounts written as a cashier types them. Whether the tenders pay the sale, the
// change, what is missing and the credit left are the host's (checkout/quote settles them as
// checkout does). Amounts are integers in minor units.
import type { TenderRequest } from '../../bridge/operations.generated';

export type PaymentMode = 'CASH' | 'CARD' | 'MIXED';

// card: the card amount K (ignored in cash mode); cash: the cash amount C (ignored in card
// mode). Cash goes in only while the card leaves something to pay; nothing is tendered as 0.
export function paymentTenders(
  mode: PaymentMode,
  total: number,
  card: number,
  cash: number,
): TenderRequest[] {
  const k = mode === 'CASH' ? 0 : card;
  const tenders: TenderRequest[] = [];
  if (k > 0) tenders.push({ method: 'CARD', amount: k });
  if (mode !== 'CARD' && total - k > 0 && cash !== 0)
    tenders.push({ method: 'CASH', amount: cash });
  return tenders;
}

// On account: the cash typed (at most the total) and the rest on the customer's account.
export function creditTenders(total: number, cashTyped: number): TenderRequest[] {
  const cash = Math.max(0, Math.min(cashTyped, total));
  const tenders: TenderRequest[] = [];
  if (cash > 0) tenders.push({ method: 'CASH', amount: cash });
  if (total - cash > 0) tenders.push({ method: 'CREDIT', amount: total - cash });
  return tenders;
}

const ROUND_UPS = [20000, 50000, 100000, 200000];

// The quick cash amounts: the exact total, then the total rounded up to the usual notes,
// without repeats or amounts below the total, four at most.
export function quickAmounts(total: number): number[] {
  const out: number[] = [];
  for (const amount of [total, ...ROUND_UPS.map((m) => Math.ceil(total / m) * m)]) {
    if (amount >= total && !out.includes(amount)) out.push(amount);
  }
  return out.slice(0, 4);
}

// An amount as a cashier types it: the currency's decimals, the given separator, no grouping.
//   amountText(409900, 2, ',') === '4099,00'
export function amountText(amount: number, decimals: number, separator: ',' | '.'): string {
  const digits = Math.abs(amount)
    .toString()
    .padStart(decimals + 1, '0');
  const sign = amount < 0 ? '-' : '';
  if (decimals === 0) return sign + digits;
  return `${sign}${digits.slice(0, -decimals)}${separator}${digits.slice(-decimals)}`;
}

// The discount of a percentage of the subtotal; the percentage comes in thousandths (as the
// host reads decimal text) and is capped at 100 %.
export function percentDiscount(subtotal: number, percentThousandths: number): number {
  const p = Math.max(0, Math.min(percentThousandths, 100000));
  return Math.round((subtotal * p) / 100000);
}

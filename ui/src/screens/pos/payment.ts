// What the payment dialogs compute from the amounts typed: the rest, change and amount still
// due, whether the sale can be completed, and the tenders handed to checkout (which checks
// them again). Amounts are integers in minor units.
import type { TenderRequest } from '../../bridge/operations.generated';

export type PaymentMode = 'CASH' | 'CARD' | 'MIXED';

export interface PaymentFigures {
  change: number;
  missing: number;
  valid: boolean;
  tenders: TenderRequest[];
}

// card: the card amount K (ignored in cash mode); cash: the cash amount C (ignored in card mode).
export function paymentFigures(
  mode: PaymentMode,
  total: number,
  card: number,
  cash: number,
): PaymentFigures {
  const k = mode === 'CASH' ? 0 : card;
  const c = mode === 'CARD' ? 0 : cash;
  const rest = total - k;
  const change = mode === 'CARD' ? 0 : Math.max(0, c - rest);
  const missing = mode === 'CARD' ? Math.max(0, rest) : Math.max(0, rest - c);
  const valid = mode === 'CARD' ? k === total : k >= 0 && k <= total && missing === 0;
  const tenders: TenderRequest[] = [];
  if (k > 0) tenders.push({ method: 'CARD', amount: k });
  if (mode !== 'CARD' && rest > 0) tenders.push({ method: 'CASH', amount: c });
  return { change, missing, valid, tenders };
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

export interface CreditFigures {
  // null: the customer has no credit limit.
  available: number | null;
  cash: number;
  onAccount: number;
  valid: boolean;
  tenders: TenderRequest[];
}

export function creditFigures(
  total: number,
  cashTyped: number,
  customer: { balance: number; creditLimit: number | null },
): CreditFigures {
  const available =
    customer.creditLimit === null ? null : Math.max(0, customer.creditLimit - customer.balance);
  const cash = Math.max(0, Math.min(cashTyped, total));
  const onAccount = total - cash;
  const valid = available === null || onAccount <= available;
  const tenders: TenderRequest[] = [];
  if (cash > 0) tenders.push({ method: 'CASH', amount: cash });
  if (onAccount > 0) tenders.push({ method: 'CREDIT', amount: onAccount });
  return { available, cash, onAccount, valid, tenders };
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

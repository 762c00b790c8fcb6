// The history of a customer's account, newest first: each credit sale once, as what it still
// adds to the debt (its credit part less what was refunded to the account), and each payment.
import type { CustomerPayment, CustomerStatement } from '../../bridge/operations.generated';

export type HistoryEntry =
  | { kind: 'sale'; id: string; at: number; receiptNumber: string; debit: number }
  | { kind: 'payment'; id: string; at: number; payment: CustomerPayment };

export function accountHistory(statement: CustomerStatement): HistoryEntry[] {
  const sales: HistoryEntry[] = statement.sales
    .filter((s) => s.onCredit > 0 || s.refundedToAccount > 0)
    .map((s) => ({
      kind: 'sale',
      id: s.id,
      at: s.createdAt,
      receiptNumber: s.receiptNumber,
      debit: s.onCredit - s.refundedToAccount,
    }));
  const payments: HistoryEntry[] = statement.payments.map((p) => ({
    kind: 'payment',
    id: p.id,
    at: p.createdAt,
    payment: p,
  }));
  return [...sales, ...payments].sort((a, b) => b.at - a.at);
}

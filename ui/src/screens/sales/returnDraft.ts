// The return being prepared in the dialog: a quantity and a restock flag per sale line, moved
// in whole pieces (or tenths of a measured unit) within what is left to return, the refund
// method offered first, and the request sent. The host recomputes and checks everything.
import {
  COUNTED_UNIT,
  type Payment,
  type PaymentMethod,
  type ReturnRequest,
  type SaleDetailLine,
} from '../../bridge/operations.generated';

export interface DraftLine {
  quantity: number;
  restock: boolean;
}

// One step of the minus and plus buttons, in thousandths.
export function stepOf(unit: string): number {
  return unit === COUNTED_UNIT ? 1000 : 100;
}

export function returnable(line: SaleDetailLine): number {
  return Math.max(0, line.quantity - line.returnedQuantity);
}

export function canIncrease(line: SaleDetailLine, quantity: number): boolean {
  return quantity + stepOf(line.unit) <= returnable(line);
}

export function increased(line: SaleDetailLine, quantity: number): number {
  return canIncrease(line, quantity) ? quantity + stepOf(line.unit) : quantity;
}

export function decreased(line: SaleDetailLine, quantity: number): number {
  return Math.max(0, quantity - stepOf(line.unit));
}

// The refund the screen announces: each chosen line's total in proportion to the quantity.
// The host settles the last return of a line to the cent, which may differ by rounding.
export function estimatedRefund(
  lines: readonly SaleDetailLine[],
  draft: Readonly<Record<string, DraftLine>>,
): number {
  let sum = 0;
  for (const line of lines) {
    const q = draft[line.id]?.quantity ?? 0;
    if (q > 0 && line.quantity > 0) sum += Math.round((line.total * q) / line.quantity);
  }
  return sum;
}

// On account when the sale was partly on account, else cash when it took cash, else card.
export function initialRefundMethod(payments: readonly Payment[]): PaymentMethod {
  if (payments.some((p) => p.method === 'CREDIT')) return 'CREDIT';
  if (payments.some((p) => p.method === 'CASH')) return 'CASH';
  return 'CARD';
}

export function returnRequest(
  saleId: string,
  lines: readonly SaleDetailLine[],
  draft: Readonly<Record<string, DraftLine>>,
  reason: string,
  refundMethod: PaymentMethod,
): ReturnRequest {
  return {
    saleId,
    reason,
    refundMethod,
    lines: lines
      .filter((line) => (draft[line.id]?.quantity ?? 0) > 0)
      .map((line) => ({
        saleLineId: line.id,
        quantity: draft[line.id]?.quantity ?? 0,
        restock: draft[line.id]?.restock ?? true,
      })),
  };
}

import { describe, expect, it } from 'vitest';
import type { Payment, SaleDetailLine } from '../../bridge/operations.generated';
import {
  canIncrease,
  decreased,
  estimatedRefund,
  increased,
  initialRefundMethod,
  returnRequest,
} from './returnDraft';

function aLine(over: Partial<SaleDetailLine>): SaleDetailLine {
  return {
    id: 'l1',
    organizationId: 'org-1',
    saleId: 's1',
    lineNo: 1,
    productId: 'p1',
    sku: 'SKU',
    barcode: null,
    productName: 'Savon',
    unit: 'PCS',
    quantity: 3000,
    unitPrice: 334,
    unitCost: 0,
    vatRateBp: 1900,
    discount: 0,
    tax: 0,
    total: 1000,
    promotionId: null,
    promotionName: null,
    returnedQuantity: 0,
    refunded: 0,
    refundedTax: 0,
    ...over,
  };
}

const pay = (method: Payment['method']): Payment => ({
  id: method,
  organizationId: 'org-1',
  storeId: 'store-1',
  saleId: 's1',
  method,
  amount: 1,
  tendered: 1,
  change: 0,
  createdAt: 0,
});

describe('return draft', () => {
  it('steps pieces by one within what is left, and never below 0', () => {
    const line = aLine({ returnedQuantity: 1000 });
    expect(increased(line, 0)).toBe(1000);
    expect(increased(line, 1000)).toBe(2000);
    expect(canIncrease(line, 2000)).toBe(false);
    expect(increased(line, 2000)).toBe(2000);
    expect(decreased(line, 0)).toBe(0);
  });

  it('steps a measured line of 0,25 kg by tenths: 0,1 and 0,2, not 0,25', () => {
    const line = aLine({ unit: 'KG', quantity: 250 });
    let q = 0;
    const reached: number[] = [];
    while (canIncrease(line, q)) reached.push((q = increased(line, q)));
    expect(reached).toEqual([100, 200]);
  });

  it('estimates each chosen line in proportion and sends only those lines', () => {
    const lines = [aLine({}), aLine({ id: 'l2', total: 999, quantity: 2000 })];
    const draft = { l1: { quantity: 1000, restock: false }, l2: { quantity: 0, restock: true } };
    expect(estimatedRefund(lines, draft)).toBe(333);
    expect(estimatedRefund(lines, { ...draft, l2: { quantity: 1000, restock: true } })).toBe(
      333 + 500,
    );
    expect(returnRequest('s1', lines, draft, 'Casse', 'CARD')).toEqual({
      saleId: 's1',
      reason: 'Casse',
      refundMethod: 'CARD',
      lines: [{ saleLineId: 'l1', quantity: 1000, restock: false }],
    });
  });

  it.each([
    [['CASH', 'CREDIT'], 'CREDIT'],
    [['CARD', 'CASH'], 'CASH'],
    [['CARD'], 'CARD'],
  ] as const)('offers the refund of a sale paid %j as %s first', (methods, expected) => {
    expect(initialRefundMethod(methods.map(pay))).toBe(expected);
  });
});

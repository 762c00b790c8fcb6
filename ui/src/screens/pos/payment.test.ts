import { describe, expect, it } from 'vitest';
import {
  amountText,
  creditTenders,
  paymentTenders,
  percentDiscount,
  quickAmounts,
} from './payment';

describe('quickAmounts', () => {
  it.each([
    [4099, [4099, 20000, 50000, 100000]],
    [20000, [20000, 50000, 100000, 200000]],
    [150000, [150000, 160000, 200000]],
    [0, [0]],
  ])('for a total of %i', (total, expected) => {
    expect(quickAmounts(total)).toEqual(expected);
  });
});

// Whether these tenders pay the sale, the change and what is missing are the host's settlement
// (checkout/quote), tested in C++ with the same cases.
describe('paymentTenders', () => {
  it('mixed card 600 and cash 500 on 1000 sends both', () => {
    expect(paymentTenders('MIXED', 1000, 600, 500)).toEqual([
      { method: 'CARD', amount: 600 },
      { method: 'CASH', amount: 500 },
    ]);
  });

  it('mixed with the whole total on card sends the card alone', () => {
    expect(paymentTenders('MIXED', 1000, 1000, 700)).toEqual([{ method: 'CARD', amount: 1000 }]);
  });

  it.each([
    ['CARD', 1000, 999, 500, [{ method: 'CARD', amount: 999 }]],
    ['CASH', 1000, 5000, 1000, [{ method: 'CASH', amount: 1000 }]],
    ['CASH', 1000, 0, 0, []],
    ['MIXED', 1000, 1200, 300, [{ method: 'CARD', amount: 1200 }]],
  ] as const)('%s on %i with card %i and cash %i', (mode, total, k, c, tenders) => {
    expect(paymentTenders(mode, total, k, c)).toEqual(tenders);
  });

  it('a total of 0 sends no tender', () => {
    expect(paymentTenders('CASH', 0, 0, 0)).toEqual([]);
  });
});

describe('creditTenders', () => {
  it('puts the rest after the cash part on account', () => {
    expect(creditTenders(5000, 3000)).toEqual([
      { method: 'CASH', amount: 3000 },
      { method: 'CREDIT', amount: 2000 },
    ]);
    expect(creditTenders(5000, 0)).toEqual([{ method: 'CREDIT', amount: 5000 }]);
  });

  it('takes the cash part only up to the total', () => {
    expect(creditTenders(5000, 9000)).toEqual([{ method: 'CASH', amount: 5000 }]);
  });
});

describe('typed amounts and percentages', () => {
  it.each([
    [409900, 2, ',', '4099,00'],
    [5, 2, '.', '0.05'],
    [1234, 3, ',', '1,234'],
  ] as const)('amountText(%i, %i, %s)', (amount, decimals, sep, text) => {
    expect(amountText(amount, decimals, sep)).toBe(text);
  });

  it('10 % of 4499 is 450 and 150 % is capped at the subtotal', () => {
    expect(percentDiscount(4499, 10000)).toBe(450);
    expect(percentDiscount(4499, 150000)).toBe(4499);
  });
});

import { describe, expect, it } from 'vitest';
import {
  amountText,
  creditFigures,
  paymentFigures,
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

describe('paymentFigures', () => {
  it('mixed card 600 and cash 500 on 1000 sends both and gives 100 back', () => {
    expect(paymentFigures('MIXED', 1000, 600, 500)).toEqual({
      change: 100,
      missing: 0,
      valid: true,
      tenders: [
        { method: 'CARD', amount: 600 },
        { method: 'CASH', amount: 500 },
      ],
    });
  });

  it('mixed with the whole total on card sends the card alone', () => {
    expect(paymentFigures('MIXED', 1000, 1000, 700).tenders).toEqual([
      { method: 'CARD', amount: 1000 },
    ]);
  });

  it.each([
    ['CARD', 1000, 999, 0, false],
    ['CARD', 1000, 1000, 0, true],
    ['CASH', 1000, 0, 999, false],
    ['CASH', 1000, 5000, 1000, true],
    ['MIXED', 1000, 1200, 0, false],
  ] as const)('%s on %i with card %i and cash %i is valid: %s', (mode, total, k, c, valid) => {
    expect(paymentFigures(mode, total, k, c).valid).toBe(valid);
  });

  it('shows what is still due and the change', () => {
    expect(paymentFigures('CASH', 4099, 0, 2000)).toMatchObject({ missing: 2099, change: 0 });
    expect(paymentFigures('CASH', 4099, 0, 5000)).toMatchObject({ missing: 0, change: 901 });
    expect(paymentFigures('CARD', 4099, 1000, 0)).toMatchObject({ missing: 3099, change: 0 });
  });

  it('a total of 0 completes in cash with no tender', () => {
    expect(paymentFigures('CASH', 0, 0, 0)).toMatchObject({ valid: true, tenders: [] });
  });
});

describe('creditFigures', () => {
  it('a limit of 10000 with 8000 owed needs 3000 in cash on 5000', () => {
    const customer = { balance: 8000, creditLimit: 10000 };
    expect(creditFigures(5000, 2999, customer).valid).toBe(false);
    expect(creditFigures(5000, 3000, customer)).toEqual({
      available: 2000,
      cash: 3000,
      onAccount: 2000,
      valid: true,
      tenders: [
        { method: 'CASH', amount: 3000 },
        { method: 'CREDIT', amount: 2000 },
      ],
    });
  });

  it('no limit takes the whole total on account', () => {
    expect(creditFigures(5000, 0, { balance: 90000, creditLimit: null })).toMatchObject({
      available: null,
      valid: true,
      tenders: [{ method: 'CREDIT', amount: 5000 }],
    });
  });

  it('a limit of 0 takes only a full cash payment, capped at the total', () => {
    const customer = { balance: 0, creditLimit: 0 };
    expect(creditFigures(5000, 4000, customer).valid).toBe(false);
    expect(creditFigures(5000, 9000, customer)).toMatchObject({
      valid: true,
      tenders: [{ method: 'CASH', amount: 5000 }],
    });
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

import { describe, expect, it } from 'vitest';
import { marginPercent, moneyFieldText, splitList, typedNumber, typedQty } from './productText';

describe('products screen figures', () => {
  it('computes the margin, 0 at a selling price of 0', () => {
    expect(marginPercent(8000, 10000)).toBe(20);
    expect(marginPercent(500, 0)).toBe(0);
    expect(marginPercent(9500, 15000)).toBe(37);
  });

  it('reads typed numbers with a decimal comma and writes amounts with the currency decimals', () => {
    const cases: [string, number][] = [
      ['12,5', 12.5],
      ['19', 19],
      ['0.19', 0.19],
      ['-3', -3],
    ];
    for (const [text, value] of cases) expect(typedNumber(text)).toBe(value);
    expect(Number.isNaN(typedNumber('abc'))).toBe(true);
    expect(Number.isNaN(typedNumber(''))).toBe(true);
    expect(Math.round(typedNumber('12,5') * 100)).toBe(1250);
    expect(typedQty('1,5')).toBe(1500);
    expect(typedQty('x')).toBe(0);
    expect(moneyFieldText(150050, 'DZD')).toBe('1500,50');
    expect(moneyFieldText(1500, 'TND')).toBe('1,500');
  });

  it('splits sizes and colours on commas, semicolons and lines, without repeats', () => {
    expect(splitList('S, M;L\nM ,, XL')).toEqual(['S', 'M', 'L', 'XL']);
  });
});

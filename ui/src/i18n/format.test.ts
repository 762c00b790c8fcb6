import { describe, expect, it } from 'vitest';
import { formatMoney, formatQty } from './format';

const NBSP = '\u00a0';
const NNBSP = '\u202f';
const RLM = '\u200f';

describe('formatMoney', () => {
  it.each<[number, string, string, string]>([
    [150050, 'DZD', 'fr-DZ', `1${NNBSP}500,50${NBSP}DA`],
    [-375, 'DZD', 'fr-DZ', `-3,75${NBSP}DA`],
    [5, 'DZD', 'fr-DZ', `0,05${NBSP}DA`],
    [0, 'DZD', 'fr-DZ', `0,00${NBSP}DA`],
    [150050, 'DZD', 'en-GB', `DZD${NBSP}1,500.50`],
    [150050, 'DZD', 'ar-DZ', `${RLM}1.500,50${NBSP}د.ج.${RLM}`],
    [1250, 'TND', 'fr-DZ', `1,250${NBSP}TND`],
    [1250, 'XYZ', 'en-GB', `XYZ${NBSP}12.50`],
    // Every digit survives near 2^53, where dividing as a float would round the last one.
    [Number.MAX_SAFE_INTEGER, 'DZD', 'en-GB', `DZD${NBSP}90,071,992,547,409.91`],
  ])('%i %s in %s', (amount, currency, locale, expected) => {
    expect(formatMoney(amount, currency, locale)).toBe(expected);
  });

  it.each([1.5, Number.NaN, 2 ** 53])('refuses %d, which is no amount in minor units', (value) => {
    expect(() => formatMoney(value, 'DZD', 'fr-DZ')).toThrow(
      `amount must be an integer amount in minor units, got ${value}`,
    );
  });
});

describe('formatQty', () => {
  it.each<[number, string, string]>([
    [1000, 'fr-DZ', '1'],
    [1500, 'fr-DZ', '1,5'],
    [250, 'fr-DZ', '0,25'],
    [1, 'fr-DZ', '0,001'],
    [1234500, 'fr-DZ', `1${NNBSP}234,5`],
    [-2500, 'en-GB', '-2.5'],
  ])('%i in %s', (quantity, locale, expected) => {
    expect(formatQty(quantity, locale)).toBe(expected);
  });
});

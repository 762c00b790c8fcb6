import { describe, expect, it } from 'vitest';
import type { ProductWithStock } from '../../bridge/operations.generated';
import { aProduct } from '../../test/builders';
import { EMPTY_CART, heldItemCount, isCode, placeLine, stepLine } from './cart';

const product = (id: string, unit = 'PCS'): ProductWithStock => aProduct({ id, unit });

describe('the cart', () => {
  it('takes the line the host placed the product on, growing it or adding the last one', () => {
    const milk = product('milk');
    const apples = product('apples', 'KG');
    const one = placeLine(placeLine(EMPTY_CART, milk, 0, 1000), apples, 1, 250);
    const grown = placeLine(one, { ...milk, stock: 7000 }, 0, 2000);
    expect(grown.lines.map((l) => [l.productId, l.quantity])).toEqual([
      ['milk', 2000],
      ['apples', 250],
    ]);
    expect(grown.lines[0]?.stock).toBe(7000);
    expect(grown.selected).toBe(0);
    const weighed = placeLine(grown, apples, 2, 1200);
    expect(weighed.lines.map((l) => l.quantity)).toEqual([2000, 250, 1200]);
    expect(weighed.selected).toBe(2);
    expect(heldItemCount(weighed.lines)).toBe(4000);
  });

  it('steps pieces by one and measured lines by a tenth, removing at zero', () => {
    const cart = placeLine(
      placeLine(EMPTY_CART, product('bread'), 0, 1000),
      product('cheese', 'KG'),
      1,
      150,
    );
    const fewer = stepLine(cart, 1, -1);
    expect(fewer.lines[1]?.quantity).toBe(50);
    const gone = stepLine(fewer, 0, -1);
    expect(gone.lines.map((l) => l.productId)).toEqual(['cheese']);
    expect(gone.selected).toBe(0);
    expect(stepLine(gone, 0, 1).lines[0]?.quantity).toBe(150);
  });
});

describe('isCode', () => {
  it.each([
    ['ABC1', true],
    ['6130001000012', true],
    ['A-12', true],
    ['AB', false],
    ['ABCD', false],
    ['AB1', false],
    ['lait 1', false],
  ])('%s -> %s', (text, code) => {
    expect(isCode(text)).toBe(code);
  });
});

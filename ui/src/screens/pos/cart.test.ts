import { describe, expect, it } from 'vitest';
import type { ProductWithStock } from '../../bridge/operations.generated';
import { addToCart, EMPTY_CART, heldItemCount, isCode, stepLine } from './cart';

function product(id: string, unit = 'PCS'): ProductWithStock {
  return {
    id,
    organizationId: 'org-1',
    sku: `SKU-${id}`,
    barcode: null,
    name: id,
    searchText: id,
    description: null,
    categoryId: null,
    brandId: null,
    supplierId: null,
    purchasePrice: 0,
    sellingPrice: 15000,
    vatRateBp: 1900,
    unit,
    minimumStock: 0,
    trackStock: true,
    active: true,
    createdAt: 0,
    updatedAt: 0,
    familyId: null,
    variantSize: null,
    variantColor: null,
    stock: 10000,
  };
}

describe('the cart', () => {
  it('merges a piece product scanned three times into one line', () => {
    const p = product('milk');
    const cart = addToCart(addToCart(addToCart(EMPTY_CART, p), p), p);
    expect(cart.lines.map((l) => l.quantity)).toEqual([3000]);
  });

  it('gives every weighing its own line and selects the newest', () => {
    const apples = product('apples', 'KG');
    const cart = addToCart(
      addToCart(addToCart(EMPTY_CART, apples, 250), product('bread')),
      apples,
      1200,
    );
    expect(cart.lines.map((l) => l.quantity)).toEqual([250, 1000, 1200]);
    expect(cart.selected).toBe(2);
    expect(heldItemCount(cart.lines)).toBe(3000);
  });

  it('steps pieces by one and measured lines by a tenth, removing at zero', () => {
    const cart = addToCart(addToCart(EMPTY_CART, product('bread')), product('cheese', 'KG'), 150);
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

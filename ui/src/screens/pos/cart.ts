// The till's cart: the lines a cashier builds before payment and the rules for adding,
// stepping and removing them. Prices and totals are the host's (checkout/quote), never here.
import { QTY_SCALE, type ProductWithStock } from '../../bridge/operations.generated';

export interface CartLine {
  productId: string;
  name: string;
  sku: string;
  barcode: string | null;
  unit: string;
  unitPrice: number;
  vatRateBp: number;
  quantity: number;
  stock: number;
  trackStock: boolean;
  minimumStock: number;
}

export interface Cart {
  lines: CartLine[];
  selected: number;
}

export const EMPTY_CART: Cart = { lines: [], selected: 0 };

export const PIECES = 'PCS';

export function isMeasured(unit: string): boolean {
  return unit !== PIECES;
}

export function lineOf(product: ProductWithStock, quantity: number): CartLine {
  return {
    productId: product.id,
    name: product.name,
    sku: product.sku,
    barcode: product.barcode,
    unit: product.unit,
    unitPrice: product.sellingPrice,
    vatRateBp: product.vatRateBp,
    quantity,
    stock: product.stock,
    trackStock: product.trackStock,
    minimumStock: product.minimumStock,
  };
}

// A piece product already in the cart grows its line; anything else (every weighing of a
// measured product) gets a line of its own. The line touched becomes the selected one.
export function addToCart(cart: Cart, product: ProductWithStock, quantity = QTY_SCALE): Cart {
  if (!isMeasured(product.unit)) {
    const index = cart.lines.findIndex((l) => l.productId === product.id);
    if (index >= 0) {
      const lines = cart.lines.map((l, i) =>
        i === index ? { ...l, quantity: l.quantity + quantity, stock: product.stock } : l,
      );
      return { lines, selected: index };
    }
  }
  return { lines: [...cart.lines, lineOf(product, quantity)], selected: cart.lines.length };
}

// One step: a piece for pieces, a tenth of the unit for measured products.
export function stepOf(line: CartLine): number {
  return isMeasured(line.unit) ? QTY_SCALE / 10 : QTY_SCALE;
}

export function removeLine(cart: Cart, index: number): Cart {
  if (index < 0 || index >= cart.lines.length) return cart;
  const lines = cart.lines.filter((_, i) => i !== index);
  const selected = Math.max(0, Math.min(index - 1, lines.length - 1));
  return { lines, selected: lines.length === 0 ? 0 : selected };
}

// Adds (direction 1) or takes away (-1) one step; a line that would reach zero leaves the cart.
export function stepLine(cart: Cart, index: number, direction: 1 | -1): Cart {
  const line = cart.lines[index];
  if (!line) return cart;
  const quantity = line.quantity + direction * stepOf(line);
  if (quantity <= 0) return removeLine(cart, index);
  return {
    lines: cart.lines.map((l, i) => (i === index ? { ...l, quantity } : l)),
    selected: index,
  };
}

export function selectLine(cart: Cart, index: number): Cart {
  if (cart.lines.length === 0) return cart;
  return { ...cart, selected: Math.max(0, Math.min(index, cart.lines.length - 1)) };
}

// Pieces counted one by one, a measured line as one item (a held sale's summary).
export function heldItemCount(lines: readonly CartLine[]): number {
  return lines.reduce((n, l) => n + (isMeasured(l.unit) ? QTY_SCALE : l.quantity), 0);
}

// A text the till treats as a code rather than words to search: letters, digits and hyphens
// only, at least four characters, one digit at least.
export function isCode(text: string): boolean {
  return /^[\p{L}\p{Nd}-]{4,}$/u.test(text) && /\p{Nd}/u.test(text);
}

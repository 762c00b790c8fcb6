// The till's cart: the lines a cashier builds before payment and the rules for adding,
// stepping and removing them. Prices and totals are the host's (checkout/quote), never here.
import {
  COUNTED_UNIT,
  QTY_SCALE,
  type CheckoutRequest,
  type ProductWithStock,
} from '../../bridge/operations.generated';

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
}

export interface Cart {
  lines: CartLine[];
  selected: number;
}

export const EMPTY_CART: Cart = { lines: [], selected: 0 };

export function isMeasured(unit: string): boolean {
  return unit !== COUNTED_UNIT;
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
  };
}

// The cart once the host placed the product (checkout/scan, checkout/add): at `line`, an
// existing line that now holds `quantity`, or a new last line. The line touched is selected.
export function placeLine(
  cart: Cart,
  product: ProductWithStock,
  line: number,
  quantity: number,
): Cart {
  if (line < cart.lines.length) {
    const lines = cart.lines.map((l, i) =>
      i === line ? { ...l, quantity, stock: product.stock } : l,
    );
    return { lines, selected: line };
  }
  return { lines: [...cart.lines, lineOf(product, quantity)], selected: cart.lines.length };
}

export interface SaleChoices {
  customerId: string | null;
  cartDiscount: number;
  points: number;
}

// What the host prices: the lines and the choices made for the sale.
export function quoteRequest(lines: readonly CartLine[], choices: SaleChoices): CheckoutRequest {
  return {
    customerId: choices.customerId,
    lines: lines.map((l) => ({ productId: l.productId, quantity: l.quantity })),
    cartDiscount: choices.cartDiscount > 0 ? choices.cartDiscount : null,
    loyaltyPoints: choices.points > 0 ? choices.points : null,
  };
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

// The products whose lines together ask for more than their tracked stock (a measured product
// weighed on several lines counts once, as checkout counts it).
export function shortProducts(lines: readonly CartLine[]): Set<string> {
  const asked = new Map<string, number>();
  for (const line of lines) {
    if (line.trackStock)
      asked.set(line.productId, (asked.get(line.productId) ?? 0) + line.quantity);
  }
  const short = new Set<string>();
  for (const line of lines) {
    if (line.trackStock && (asked.get(line.productId) ?? 0) > line.stock) short.add(line.productId);
  }
  return short;
}

export function beyondStock(lines: readonly CartLine[]): boolean {
  return shortProducts(lines).size > 0;
}

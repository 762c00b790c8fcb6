// Sales put on hold at this till: kept in the web view's local storage per device (not in the
// database), so they survive a restart but never travel to another till.
import type { CustomerWithBalance } from '../../bridge/operations.generated';
import type { CartLine } from './cart';

export interface HeldSale {
  id: string;
  heldAt: number;
  cart: CartLine[];
  customer: CustomerWithBalance | null;
  cartDiscount: number;
  // The priced total when held; 0 when the cart did not price.
  total: number;
}

export function heldKey(deviceId: string): string {
  return `pos.held.${deviceId}`;
}

// The device's held sales; anything that is not a JSON array (nothing stored, damaged text)
// counts as none, and entries without a cart are dropped rather than breaking the till.
export function readHeld(storage: Storage, deviceId: string): HeldSale[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(storage.getItem(heldKey(deviceId)) ?? 'null');
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter(
    (h): h is HeldSale =>
      typeof h === 'object' && h !== null && Array.isArray((h as HeldSale).cart),
  );
}

// Returns false when the storage refused (full or disabled): the caller keeps the cart then.
export function writeHeld(storage: Storage, deviceId: string, held: readonly HeldSale[]): boolean {
  try {
    storage.setItem(heldKey(deviceId), JSON.stringify(held));
    return true;
  } catch {
    return false;
  }
}

// Takes the chosen sale out of the list; a non-empty current sale joins the end (a swap).
export function resumeHeld(
  held: readonly HeldSale[],
  id: string,
  current: HeldSale | null,
): { list: HeldSale[]; resumed: HeldSale | null } {
  const resumed = held.find((h) => h.id === id) ?? null;
  if (!resumed) return { list: [...held], resumed: null };
  const list = held.filter((h) => h.id !== id);
  if (current) list.push(current);
  return { list, resumed };
}

import { beforeEach, describe, expect, it } from 'vitest';
import { heldKey, readHeld, resumeHeld, writeHeld, type HeldSale } from './heldSales';

const sale = (id: string): HeldSale => ({
  id,
  heldAt: 1700000000000,
  cart: [],
  customer: null,
  cartDiscount: 0,
  total: 0,
});

describe('held sales', () => {
  beforeEach(() => localStorage.clear());

  it('are kept per device', () => {
    writeHeld(localStorage, 'device-1', [sale('a'), sale('b')]);
    expect(readHeld(localStorage, 'device-1').map((h) => h.id)).toEqual(['a', 'b']);
    expect(readHeld(localStorage, 'device-2')).toEqual([]);
  });

  it.each(['not json', '{"cart":[]}', '42', 'null'])('treat %s as none', (text) => {
    localStorage.setItem(heldKey('device-1'), text);
    expect(readHeld(localStorage, 'device-1')).toEqual([]);
  });

  it('drop entries without a cart', () => {
    localStorage.setItem(heldKey('device-1'), JSON.stringify([sale('a'), { id: 'x' }, 3]));
    expect(readHeld(localStorage, 'device-1').map((h) => h.id)).toEqual(['a']);
  });

  it('resuming while a cart is open swaps it to the end of the list', () => {
    const { list, resumed } = resumeHeld([sale('a'), sale('b')], 'a', sale('current'));
    expect(resumed?.id).toBe('a');
    expect(list.map((h) => h.id)).toEqual(['b', 'current']);
  });

  it('a storage that refuses leaves the caller told', () => {
    const full = {
      setItem() {
        throw new DOMException('full', 'QuotaExceededError');
      },
    } as unknown as Storage;
    expect(writeHeld(full, 'device-1', [sale('a')])).toBe(false);
  });
});

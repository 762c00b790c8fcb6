import { describe, expect, it } from 'vitest';
import { posKeyAction, type PosKeyState } from './posKeys';

const state = (over: Partial<PosKeyState> & { perms?: string[] } = {}): PosKeyState => ({
  cartEmpty: false,
  searchTyping: false,
  suggestionsShown: false,
  can: (p) => (over.perms ?? ['pos.discount', 'customer.view', 'pos.sell_on_credit']).includes(p),
  ...over,
});
const key = (k: string, extra: Partial<KeyboardEvent> = {}) => ({
  key: k,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...extra,
});

describe('posKeyAction', () => {
  it.each([
    ['F2', 'focusSearch'],
    ['F3', 'hold'],
    ['F4', 'payCash'],
    ['F6', 'payCard'],
    ['F7', 'payMixed'],
    ['F8', 'discount'],
    ['F9', 'customer'],
    ['F10', 'credit'],
    ['Escape', 'escape'],
    ['+', 'stepUp'],
    ['-', 'stepDown'],
    ['Delete', 'removeLine'],
    ['ArrowDown', 'selectDown'],
    ['ArrowUp', 'selectUp'],
    ['a', null],
  ])('%s with a cart -> %s', (k, action) => {
    expect(posKeyAction(key(k), state())).toBe(action);
  });

  it('payment, hold and discount keys need a cart; search and customer do not', () => {
    const empty = state({ cartEmpty: true });
    expect(['F3', 'F4', 'F6', 'F7', 'F8', 'F10'].map((k) => posKeyAction(key(k), empty))).toEqual([
      null,
      null,
      null,
      null,
      null,
      null,
    ]);
    expect(posKeyAction(key('F2'), empty)).toBe('focusSearch');
    expect(posKeyAction(key('F9'), empty)).toBe('customer');
  });

  it('permissions gate discount, customer and credit', () => {
    const bare = state({ perms: [] });
    expect(['F8', 'F9', 'F10'].map((k) => posKeyAction(key(k), bare))).toEqual([null, null, null]);
  });

  it('line keys belong to the search box while it holds text, arrows to suggestions', () => {
    const typing = state({ searchTyping: true });
    expect(['+', '-', 'Delete', 'ArrowDown'].map((k) => posKeyAction(key(k), typing))).toEqual([
      null,
      null,
      null,
      null,
    ]);
    expect(posKeyAction(key('ArrowDown'), state({ suggestionsShown: true }))).toBeNull();
    expect(posKeyAction(key('F4'), typing)).toBe('payCash');
  });

  it('leaves keys with a modifier to the system', () => {
    expect(posKeyAction(key('F4', { altKey: true }), state())).toBeNull();
  });
});

import { describe, expect, it } from 'vitest';
import type { Permission } from '../../bridge/operations.generated';
import { actionForKey, shortcutEntries, TILL_ACTIONS, type TillState } from './tillActions';

const ALL: Permission[] = ['pos.discount', 'customer.view', 'pos.sell_on_credit'];

const state = (over: Partial<TillState> & { perms?: Permission[] } = {}): TillState => ({
  cartEmpty: false,
  registerMissing: false,
  hasCustomer: false,
  stockShort: false,
  searchTyping: false,
  suggestionsShown: false,
  can: (p) => (over.perms ?? ALL).includes(p),
  ...over,
});
const key = (k: string, extra: Partial<KeyboardEvent> = {}) => ({
  key: k,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...extra,
});
// The action the key performs now, or null when it is refused or not the till's.
const actionOf = (k: string, s: TillState) => {
  const answer = actionForKey(key(k), s);
  return answer && answer.refusal === null ? answer.action.id : null;
};
const refusalOf = (k: string, s: TillState) => actionForKey(key(k), s)?.refusal ?? null;

describe('the till keys', () => {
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
    expect(actionOf(k, state())).toBe(action);
  });

  it('payment, hold and discount keys need a cart; search and customer do not', () => {
    const empty = state({ cartEmpty: true });
    expect(['F3', 'F4', 'F6', 'F7', 'F8', 'F10'].map((k) => actionOf(k, empty))).toEqual([
      null,
      null,
      null,
      null,
      null,
      null,
    ]);
    expect(actionOf('F2', empty)).toBe('focusSearch');
    expect(actionOf('F9', empty)).toBe('customer');
    // Refused, never silent: every one of them says the cart is empty.
    expect(['F3', 'F4', 'F8', '+', 'Delete'].map((k) => refusalOf(k, empty))).toEqual(
      Array(5).fill('refusedEmptyCart'),
    );
  });

  it('payment keys wait for the register the store requires, as their buttons do', () => {
    const closed = state({ registerMissing: true });
    expect(['F4', 'F6', 'F7', 'F10'].map((k) => actionOf(k, closed))).toEqual([
      null,
      null,
      null,
      null,
    ]);
    expect(['F3', 'F8'].map((k) => actionOf(k, closed))).toEqual(['hold', 'discount']);
    expect(refusalOf('F4', closed)).toBe('openRegisterFirst');
  });

  it('a line beyond the stock holds payment back, and says so', () => {
    const short = state({ stockShort: true });
    expect(['F4', 'F6', 'F7', 'F10'].map((k) => refusalOf(k, short))).toEqual(
      Array(4).fill('refusedStockShort'),
    );
    expect(actionOf('F3', short)).toBe('hold');
  });

  it('permissions gate discount, customer and credit, each naming what is missing', () => {
    const bare = state({ perms: [] });
    expect(['F8', 'F9', 'F10'].map((k) => actionOf(k, bare))).toEqual([null, null, null]);
    expect(['F8', 'F9', 'F10'].map((k) => refusalOf(k, bare))).toEqual([
      'refusedPosDiscount',
      'refusedCustomerView',
      'refusedPosSellOnCredit',
    ]);
    // The permission is the first reason, before an empty cart.
    expect(refusalOf('F8', state({ perms: [], cartEmpty: true }))).toBe('refusedPosDiscount');
  });

  it('line keys belong to the search box while it holds text, arrows to suggestions', () => {
    const typing = state({ searchTyping: true });
    expect(['+', '-', 'Delete', 'ArrowDown'].map((k) => actionOf(k, typing))).toEqual([
      null,
      null,
      null,
      null,
    ]);
    expect(actionOf('ArrowDown', state({ suggestionsShown: true }))).toBeNull();
    // Not refused either: the key is the box's and types there.
    expect(actionForKey(key('+'), typing)).toBeNull();
    expect(actionOf('F4', typing)).toBe('payCash');
  });

  it('leaves keys with a modifier to the system', () => {
    expect(actionForKey(key('F4', { altKey: true }), state())).toBeNull();
  });
});

describe('the shortcut line', () => {
  it('names every key of the table with its label, the user may use', () => {
    const line = shortcutEntries(() => true);
    const named = line.flatMap((entry) => entry.caps);
    const keyed = TILL_ACTIONS.filter((a) => a.onLine).map((a) => a.cap);
    expect(named).toEqual(keyed);
    expect(line.find((entry) => entry.label === 'quantity')?.caps).toEqual(['+', '−']);
    expect(shortcutEntries((p) => p !== 'pos.discount').map((e) => e.label)).not.toContain(
      'discount',
    );
  });
});

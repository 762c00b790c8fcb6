// The till's actions, each written once: the key that performs it, the label of its button, when
// it may run and what it does. The window's key listener, the buttons, their key hints and the
// shortcut line all read this table, so a key never does what its button may not and the hint
// line names every key. A key that may not act now says why (refusalOf).
import type { Permission } from '../../bridge/operations.generated';
import type { MessageKey } from '../../i18n/messages';
import type { PaymentMode } from './payment';

export type TillActionId =
  | 'focusSearch'
  | 'hold'
  | 'payCash'
  | 'payCard'
  | 'payMixed'
  | 'discount'
  | 'customer'
  | 'credit'
  | 'escape'
  | 'stepUp'
  | 'stepDown'
  | 'removeLine'
  | 'selectDown'
  | 'selectUp'
  | 'clearCart';

export interface TillState {
  cartEmpty: boolean;
  // The store requires an open register and this till has none (as the shell last read it).
  registerMissing: boolean;
  hasCustomer: boolean;
  // A line asks for more than the stock and this user may not sell below it here.
  stockShort: boolean;
  // The search box has the focus and holds text: line keys belong to the box then.
  searchTyping: boolean;
  suggestionsShown: boolean;
  can(permission: Permission): boolean;
}

// What the screen does for the actions.
export interface TillCommands {
  focusSearch(): void;
  hold(): void;
  pay(mode: PaymentMode): void;
  discount(): void;
  chooseCustomer(): void;
  // The credit dialog, for the customer attached.
  credit(): void;
  // A sale on account asked for by key without a customer.
  creditNeedsCustomer(): void;
  escape(): void;
  step(direction: 1 | -1): void;
  removeLine(): void;
  select(direction: 1 | -1): void;
  clearCart(): void;
}

export type Trigger = 'key' | 'button';

// A key's name on its cap: as written, or a catalogue text where the name is translated.
export type KeyCap = string | { text: MessageKey };

export interface TillAction {
  id: TillActionId;
  // The KeyboardEvent.key values that perform it (none: a button only).
  keys: readonly string[];
  cap?: KeyCap;
  label: MessageKey;
  // Shown on the shortcut line; actions sharing a label there share one entry ("+ / −").
  onLine: boolean;
  // Held by the user, or the action is neither offered nor performed.
  permission?: Permission;
  // What the sale must have for the action to run; without it the action is refused with
  // the reason said (a key) or shown (a disabled button's tip).
  requires?: readonly Requirement[];
  // Whether the key is the till's at all now (while typing, + and − belong to the search box).
  when(state: TillState): boolean;
  perform(commands: TillCommands, state: TillState, trigger: Trigger): void;
}

// A non-empty cart; an open register where the store requires one; no line beyond the stock
// where this user may not sell below it.
export type Requirement = 'cart' | 'register' | 'stock';

const always = () => true;
const withCart = ['cart'] as const;
const payable = ['cart', 'register', 'stock'] as const;
const notTyping = (s: TillState) => !s.searchTyping;
const betweenLines = (s: TillState) => !s.searchTyping && !s.suggestionsShown;

export const TILL_ACTIONS: readonly TillAction[] = [
  {
    id: 'focusSearch',
    keys: ['F2'],
    cap: 'F2',
    label: 'search',
    onLine: true,
    when: always,
    perform: (c) => c.focusSearch(),
  },
  {
    id: 'hold',
    keys: ['F3'],
    cap: 'F3',
    label: 'holdSale',
    onLine: true,
    requires: withCart,
    when: always,
    perform: (c) => c.hold(),
  },
  {
    id: 'payCash',
    keys: ['F4'],
    cap: 'F4',
    label: 'cash',
    onLine: true,
    requires: payable,
    when: always,
    perform: (c) => c.pay('CASH'),
  },
  {
    id: 'payCard',
    keys: ['F6'],
    cap: 'F6',
    label: 'card',
    onLine: true,
    requires: payable,
    when: always,
    perform: (c) => c.pay('CARD'),
  },
  {
    id: 'payMixed',
    keys: ['F7'],
    cap: 'F7',
    label: 'mixed',
    onLine: true,
    requires: payable,
    when: always,
    perform: (c) => c.pay('MIXED'),
  },
  {
    id: 'discount',
    keys: ['F8'],
    cap: 'F8',
    label: 'discount',
    onLine: true,
    permission: 'pos.discount',
    requires: withCart,
    when: always,
    perform: (c) => c.discount(),
  },
  {
    id: 'customer',
    keys: ['F9'],
    cap: 'F9',
    label: 'customer',
    onLine: true,
    permission: 'customer.view',
    when: always,
    perform: (c) => c.chooseCustomer(),
  },
  {
    id: 'credit',
    keys: ['F10'],
    cap: 'F10',
    label: 'onCredit',
    onLine: true,
    permission: 'pos.sell_on_credit',
    requires: payable,
    when: always,
    // Without a customer the key says why; the button goes to choosing one.
    perform: (c, s, trigger) => {
      if (s.hasCustomer) c.credit();
      else if (trigger === 'key') c.creditNeedsCustomer();
      else c.chooseCustomer();
    },
  },
  {
    id: 'stepUp',
    keys: ['+'],
    cap: '+',
    label: 'quantity',
    onLine: true,
    requires: withCart,
    when: notTyping,
    perform: (c) => c.step(1),
  },
  {
    id: 'stepDown',
    keys: ['-', '−'],
    cap: '−',
    label: 'quantity',
    onLine: true,
    requires: withCart,
    when: notTyping,
    perform: (c) => c.step(-1),
  },
  {
    id: 'removeLine',
    keys: ['Delete'],
    cap: { text: 'keyDelete' },
    label: 'remove',
    onLine: true,
    requires: withCart,
    when: notTyping,
    perform: (c) => c.removeLine(),
  },
  {
    id: 'escape',
    keys: ['Escape'],
    cap: { text: 'keyEscape' },
    label: 'cancel',
    onLine: true,
    when: always,
    perform: (c) => c.escape(),
  },
  {
    id: 'selectDown',
    keys: ['ArrowDown'],
    label: 'line',
    onLine: false,
    when: betweenLines,
    perform: (c) => c.select(1),
  },
  {
    id: 'selectUp',
    keys: ['ArrowUp'],
    label: 'line',
    onLine: false,
    when: betweenLines,
    perform: (c) => c.select(-1),
  },
  {
    id: 'clearCart',
    keys: [],
    label: 'clearCart',
    onLine: false,
    requires: withCart,
    when: always,
    perform: (c) => c.clearCart(),
  },
];

export function tillAction(id: TillActionId): TillAction {
  const action = TILL_ACTIONS.find((a) => a.id === id);
  if (!action) throw new Error(`no till action ${id}`);
  return action;
}

// Why a user without the permission may not: the permission's own words.
const PERMISSION_REFUSAL: Partial<Record<Permission, MessageKey>> = {
  'pos.discount': 'refusedPosDiscount',
  'customer.view': 'refusedCustomerView',
  'pos.sell_on_credit': 'refusedPosSellOnCredit',
};

const REQUIREMENT_REFUSAL: Record<Requirement, MessageKey> = {
  cart: 'refusedEmptyCart',
  register: 'openRegisterFirst',
  stock: 'refusedStockShort',
};

const MISSING: Record<Requirement, (s: TillState) => boolean> = {
  cart: (s) => s.cartEmpty,
  register: (s) => s.registerMissing,
  stock: (s) => s.stockShort,
};

// Why the action may not run now, or null when it may: the missing permission first, then
// the first requirement the sale does not meet.
export function refusalOf(action: TillAction, state: TillState): MessageKey | null {
  if (action.permission !== undefined && !state.can(action.permission)) {
    return PERMISSION_REFUSAL[action.permission] ?? 'refusedPermission';
  }
  const missing = (action.requires ?? []).find((r) => MISSING[r](state));
  return missing === undefined ? null : REQUIREMENT_REFUSAL[missing];
}

export function isEnabled(action: TillAction, state: TillState): boolean {
  return refusalOf(action, state) === null && action.when(state);
}

export interface KeyAnswer {
  action: TillAction;
  // Set when the key is the till's but may not act now: what to tell the user.
  refusal: MessageKey | null;
}

// What a key press means now: its action, performed or refused with a reason; null when the
// key is not the till's in this state (it then does what it does in the page). Keys with a
// modifier (Ctrl+F4, Alt+F4) are left to the browser and the system.
export function actionForKey(
  event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'altKey' | 'metaKey'>,
  state: TillState,
): KeyAnswer | null {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  const action = TILL_ACTIONS.find((a) => a.keys.includes(event.key));
  if (!action || !action.when(state)) return null;
  return { action, refusal: refusalOf(action, state) };
}

export interface ShortcutEntry {
  caps: KeyCap[];
  label: MessageKey;
}

// The shortcut line: every key the user may use, in table order, keys of one label together.
export function shortcutEntries(can: (permission: Permission) => boolean): ShortcutEntry[] {
  const entries: ShortcutEntry[] = [];
  for (const action of TILL_ACTIONS) {
    if (!action.onLine || !action.cap) continue;
    if (action.permission !== undefined && !can(action.permission)) continue;
    const last = entries[entries.length - 1];
    if (last?.label === action.label) last.caps.push(action.cap);
    else entries.push({ caps: [action.cap], label: action.label });
  }
  return entries;
}

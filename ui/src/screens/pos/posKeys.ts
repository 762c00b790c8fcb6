// The till's keyboard: which key does what, given the state of the sale. One table read by the
// window listener, so the hint line and the behaviour cannot drift apart.

export type PosAction =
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
  | 'selectUp';

export interface PosKeyState {
  cartEmpty: boolean;
  // The search box has the focus and holds text: line keys belong to the box then.
  searchTyping: boolean;
  suggestionsShown: boolean;
  can(permission: string): boolean;
}

interface KeyRule {
  keys: readonly string[];
  action: PosAction;
  when(state: PosKeyState): boolean;
}

const always = () => true;
const withCart = (s: PosKeyState) => !s.cartEmpty;
const notTyping = (s: PosKeyState) => !s.searchTyping;

const RULES: readonly KeyRule[] = [
  { keys: ['F2'], action: 'focusSearch', when: always },
  { keys: ['F3'], action: 'hold', when: withCart },
  { keys: ['F4'], action: 'payCash', when: withCart },
  { keys: ['F6'], action: 'payCard', when: withCart },
  { keys: ['F7'], action: 'payMixed', when: withCart },
  { keys: ['F8'], action: 'discount', when: (s) => withCart(s) && s.can('pos.discount') },
  { keys: ['F9'], action: 'customer', when: (s) => s.can('customer.view') },
  { keys: ['F10'], action: 'credit', when: (s) => withCart(s) && s.can('pos.sell_on_credit') },
  { keys: ['Escape'], action: 'escape', when: always },
  { keys: ['+'], action: 'stepUp', when: notTyping },
  { keys: ['-', '−'], action: 'stepDown', when: notTyping },
  { keys: ['Delete'], action: 'removeLine', when: notTyping },
  { keys: ['ArrowDown'], action: 'selectDown', when: (s) => notTyping(s) && !s.suggestionsShown },
  { keys: ['ArrowUp'], action: 'selectUp', when: (s) => notTyping(s) && !s.suggestionsShown },
];

// The action of a key press, or null when the key means nothing in this state. Keys with a
// modifier (Ctrl+F4, Alt+F4) are left to the browser and the system.
export function posKeyAction(
  event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'altKey' | 'metaKey'>,
  state: PosKeyState,
): PosAction | null {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  const rule = RULES.find((r) => r.keys.includes(event.key));
  return rule && rule.when(state) ? rule.action : null;
}

// A fake host with a set-up device whose two users sign in with any PIN, and the text rules
// a screen calls while typing (normalized search text, amounts of two decimals).
import type { Handlers } from './fakeHost';
import { installFakeHost } from './fakeHost';
import { CASHIER_SIGN_IN, DEVICE_USERS, OWNER_SIGN_IN, STORE_CONTEXT } from './fixtures';

// Enough of the host's rules for screens under test; the rules themselves are tested in C++.
function fakeParseMoney(text: string): number | null {
  const match = /^\s*(\d+)(?:,(\d{1,2}))?\s*$/.exec(text);
  if (!match) return null;
  return Number(match[1]) * 100 + Number((match[2] ?? '').padEnd(2, '0'));
}

export function installSignedInHost(extra: Handlers = {}) {
  return installFakeHost({
    'app/boot': () => ({
      phase: 'ready',
      identity: { organizationId: 'org-1', storeId: 'store-1', deviceId: 'device-1' },
      message: null,
      notices: [],
    }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'auth/listDeviceUsers': () => DEVICE_USERS,
    'auth/loginWithPin': ({ userId }) =>
      userId === 'user-cashier' ? CASHIER_SIGN_IN : OWNER_SIGN_IN,
    'auth/logout': () => null,
    'setup/loadStoreContext': () => STORE_CONTEXT,
    'register/getOpenSession': () => null,
    'text/normalizeSearch': ({ texts }) =>
      texts.map((t) =>
        t
          .normalize('NFD')
          .replace(/[\u0300-\u036f]/g, '')
          .toLowerCase()
          .trim(),
      ),
    'text/parseMoney': ({ text }) => ({ amount: fakeParseMoney(text) }),
    ...extra,
  });
}

// Small records shared by the unit tests: one business with its store and till, its owner's
// session and the device users.
import type {
  DeviceUser,
  Session,
  SignInResult,
  StoreContext,
} from '../bridge/operations.generated';

export const STORE_CONTEXT: StoreContext = {
  organization: {
    id: 'org-1',
    name: 'Épicerie El Baraka',
    legalName: null,
    taxId: null,
    tradeRegister: null,
    currency: 'DZD',
    timezone: 'Africa/Algiers',
    locale: 'fr',
    pricesIncludeTax: true,
    createdAt: 1,
    updatedAt: 1,
  },
  store: {
    id: 'store-1',
    organizationId: 'org-1',
    code: 'ALG1',
    name: 'Alger Centre',
    address: null,
    phone: null,
    allowNegativeStock: false,
    requireOpenRegister: true,
    receiptHeader: null,
    receiptFooter: null,
    active: true,
    createdAt: 1,
    updatedAt: 1,
  },
  device: {
    id: 'device-1',
    organizationId: 'org-1',
    storeId: 'store-1',
    code: 'P01',
    number: 1,
    name: 'Caisse 1',
    deviceType: 'POS',
    lastSeenAt: null,
    createdAt: 1,
    updatedAt: 1,
  },
};

export const OWNER_SESSION: Session = {
  organizationId: 'org-1',
  storeId: 'store-1',
  deviceId: 'device-1',
  userId: 'user-owner',
  userName: 'Karim Benali',
  role: 'OWNER',
  permissions: ['pos.sell', 'register.open', 'register.close', 'register.cash_movement'],
};

export const OWNER_SIGN_IN: SignInResult = { token: 'tok-owner', session: OWNER_SESSION };

export const DEVICE_USERS: DeviceUser[] = [
  { id: 'user-owner', name: 'Karim Benali', role: 'OWNER', hasPin: true },
  { id: 'user-cashier', name: 'Samia Haddad', role: 'CASHIER', hasPin: true },
];

export const CASHIER_SESSION: Session = {
  ...OWNER_SESSION,
  userId: 'user-cashier',
  userName: 'Samia Haddad',
  role: 'CASHIER',
  permissions: ['pos.sell', 'sale.view_own', 'register.open', 'register.close'],
};

export const CASHIER_SIGN_IN: SignInResult = { token: 'tok-cashier', session: CASHIER_SESSION };

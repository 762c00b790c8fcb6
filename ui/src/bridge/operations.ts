// The one table of service-bridge operations the screens may call: name -> argument and result
// types. A misspelt operation or a wrong argument fails the TypeScript build.
export interface AppInfo {
  name: string;
  version: string;
}

// ---- Identity records -------------------------------------------------------------------

export type Role = 'OWNER' | 'MANAGER' | 'CASHIER';

// The three identifiers that pin this device to its business.
export interface DeviceIdentity {
  organizationId: string;
  storeId: string;
  deviceId: string;
}

// The signed-in actor, for display only: the host keeps the session behind the token and
// never takes a role or permission from a screen.
export interface Session {
  organizationId: string;
  storeId: string;
  deviceId: string;
  userId: string;
  userName: string;
  role: Role;
  permissions: string[];
}

// Answer of a successful sign-in: the opaque token to send as x-session, and the session.
export interface SignInResult {
  token: string;
  session: Session;
}

export interface Organization {
  id: string;
  name: string;
  legalName: string | null;
  taxId: string | null;
  tradeRegister: string | null;
  currency: string;
  timezone: string;
  locale: string;
  pricesIncludeTax: boolean;
  createdAt: number;
  updatedAt: number;
}

export interface Store {
  id: string;
  organizationId: string;
  code: string;
  name: string;
  address: string | null;
  phone: string | null;
  allowNegativeStock: boolean;
  requireOpenRegister: boolean;
  receiptHeader: string | null;
  receiptFooter: string | null;
  active: boolean;
  createdAt: number;
  updatedAt: number;
}

export interface Device {
  id: string;
  organizationId: string;
  storeId: string;
  code: string;
  number: number;
  name: string;
  deviceType: 'POS' | 'BACKOFFICE';
  lastSeenAt: number | null;
  createdAt: number;
  updatedAt: number;
}

// The organization, store and device rows of the signed-in session.
export interface StoreContext {
  organization: Organization;
  store: Store;
  device: Device;
}

// What the setup screen submits to create a new business on this device. Optional business
// fields left out take their defaults (DZD, Africa/Algiers, fr, prices include tax).
export interface SetupRequest {
  business: {
    name: string;
    legalName?: string | null;
    taxId?: string | null;
    tradeRegister?: string | null;
    currency?: string;
    timezone?: string;
    locale?: string;
    pricesIncludeTax?: boolean;
  };
  store: {
    name: string;
    code: string;
    address?: string | null;
    phone?: string | null;
  };
  device: {
    name: string;
    code: string;
  };
  owner: {
    name: string;
    email: string;
    password: string;
    pin?: string | null;
  };
}

// A user who may sign in on this device (the PIN keypad's list).
export interface DeviceUser {
  id: string;
  name: string;
  role: Role;
  hasPin: boolean;
}

// A user account to create; no storeIds (or an empty list) means every store.
export interface NewUser {
  name: string;
  email: string;
  password: string;
  pin?: string | null;
  role: Role;
  storeIds?: string[];
}

// The C++ side of the boot sequence: the phase the shell enters and the device identity.
export type BootResult =
  | { phase: 'needs-setup'; identity: null }
  | { phase: 'ready'; identity: DeviceIdentity }
  | { phase: 'error'; message: string };

// The error code every operation that acts for a user answers when the x-session token is
// missing, unknown, signed out or idle for 15 minutes ("Session expired; sign in again").
export const SESSION_EXPIRED_CODE = 'UNAUTHENTICATED';

type NoArgs = Record<string, never>;

export interface Operations {
  'app/info': { args: NoArgs; result: AppInfo };
  // Runs pending migrations (after the "pre-migrate-" backup) and reads the device identity.
  'app/boot': { args: NoArgs; result: BootResult };

  'setup/isInitialized': { args: NoArgs; result: boolean };
  'setup/createBusiness': { args: SetupRequest; result: DeviceIdentity };
  'setup/getDeviceIdentity': { args: NoArgs; result: DeviceIdentity | null };
  // Needs a session token.
  'setup/loadStoreContext': { args: NoArgs; result: StoreContext };

  'auth/login': { args: { email: string; password: string }; result: SignInResult };
  'auth/loginWithPin': { args: { userId: string; pin: string }; result: SignInResult };
  'auth/listDeviceUsers': { args: NoArgs; result: DeviceUser[] };
  // Need a session token. createUser answers the new user's id.
  'auth/createUser': { args: NewUser; result: string };
  'auth/setPin': { args: { userId: string; pin: string }; result: null };
  // Writes the sign-out audit entry and ends the token.
  'auth/logout': { args: NoArgs; result: null };
}

export type OperationName = keyof Operations;

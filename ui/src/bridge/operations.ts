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

// ---- Catalogue and stock records ------------------------------------------------------------

// Amounts are integers in minor units, quantities in thousandths, rates in basis points.
export type Unit = 'PCS' | 'KG' | 'L' | 'M';

export interface Product {
  id: string;
  organizationId: string;
  sku: string;
  barcode: string | null;
  name: string;
  searchText: string;
  description: string | null;
  categoryId: string | null;
  brandId: string | null;
  supplierId: string | null;
  purchasePrice: number;
  sellingPrice: number;
  vatRateBp: number;
  unit: Unit;
  minimumStock: number;
  trackStock: boolean;
  active: boolean;
  createdAt: number;
  updatedAt: number;
  familyId: string | null;
  variantSize: string | null;
  variantColor: string | null;
}

// A product with its quantity on hand in the signed-in store.
export interface ProductWithStock extends Product {
  stock: number;
}

// A new product; an empty SKU is generated, initialStock goes into the signed-in store.
export interface ProductInput {
  name: string;
  sku?: string | null;
  barcode?: string | null;
  description?: string | null;
  categoryId?: string | null;
  brandId?: string | null;
  supplierId?: string | null;
  purchasePrice: number;
  sellingPrice: number;
  vatRateBp: number;
  unit?: Unit;
  minimumStock?: number;
  trackStock?: boolean;
  initialStock?: number | null;
}

// Fields left out keep their value; a barcode of null or '' removes it, an empty SKU keeps it.
export type ProductPatch = Partial<
  Omit<Product, 'id' | 'organizationId' | 'searchText' | 'createdAt' | 'updatedAt'>
>;

export interface SearchOptions {
  includeArchived?: boolean;
  categoryId?: string | null;
  // 1 to 1000, 50 when left out.
  limit?: number;
}

export interface Category {
  id: string;
  organizationId: string;
  parentId: string | null;
  name: string;
  sortOrder: number;
  active: boolean;
  createdAt: number;
  updatedAt: number;
}

export type MovementType =
  | 'INITIAL_STOCK'
  | 'PURCHASE'
  | 'SALE'
  | 'RETURN'
  | 'ADJUSTMENT'
  | 'TRANSFER_IN'
  | 'TRANSFER_OUT'
  | 'DAMAGE'
  | 'LOSS'
  | 'STOCKTAKE'
  | 'SUPPLIER_RETURN';

export interface StockMovement {
  id: string;
  organizationId: string;
  storeId: string;
  productId: string;
  type: MovementType;
  quantity: number;
  unitCost: number | null;
  referenceType: string | null;
  referenceId: string | null;
  note: string | null;
  userId: string | null;
  deviceId: string | null;
  createdAt: number;
}

// A product whose stock level left the sum of its movements.
export interface StockDrift {
  productId: string;
  projected: number;
  ledger: number;
}

export interface StockCardLine {
  at: number;
  type: MovementType;
  quantity: number;
  balance: number;
  unitCost: number | null;
  document: string | null;
  note: string | null;
  user: string | null;
}

export interface StockCard {
  product: { id: string; name: string; sku: string; unit: Unit };
  opening: number;
  closing: number;
  totals: { in: number; out: number };
  // Oldest first.
  movements: StockCardLine[];
}

export type StockStatus = 'OUT' | 'LOW' | 'OK' | 'DORMANT';
export type StockViewSort = 'name' | 'stock' | 'value' | 'cover' | 'lastSale';

// One page of the stock view. Only the name order without a status filter reads just the
// page; the other orders and the status filter weigh the whole store first.
export interface StockViewQuery {
  search?: string;
  // A category name as byCategory gives it; '—' for products without a category.
  category?: string | null;
  status?: StockStatus | null;
  sort?: StockViewSort;
  descending?: boolean;
  offset?: number;
  // 1 to 1000, 100 when left out.
  limit?: number;
}

export interface StockViewStore {
  id: string;
  code: string;
  name: string;
  current: boolean;
}

export interface StockViewRow {
  productId: string;
  name: string;
  sku: string;
  barcode: string | null;
  categoryId: string | null;
  categoryName: string;
  familyId: string | null;
  unit: Unit;
  minimumStock: number;
  sellingPrice: number;
  lastSaleAt: number | null;
  stock: number;
  unitCost: number;
  value: number;
  retailValue: number;
  dailySales: number;
  daysOfCover: number | null;
  status: StockStatus;
  // Store id -> quantity, for every store holding a level of the product.
  byStore: Record<string, number>;
}

export interface StockViewPage {
  stores: StockViewStore[];
  rows: StockViewRow[];
  // Rows matching the query over all pages.
  total: number;
}

export interface StockSummary {
  totals: {
    items: number;
    units: number;
    value: number;
    retailValue: number;
    out: number;
    low: number;
    dormant: number;
    dormantValue: number;
  };
  // Highest value first; '—' gathers the products without a category.
  byCategory: { name: string; value: number; units: number; items: number }[];
}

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

  // Needs no session: fills a device that is not set up with the demonstration business.
  'setup/seedDemo': { args: NoArgs; result: null };

  // The catalogue and the stock ledger; all need a session token except products/validate.
  'products/findByCode': { args: { code: string }; result: ProductWithStock | null };
  'products/search': {
    args: { term: string; options?: SearchOptions | null };
    result: ProductWithStock[];
  };
  'products/get': { args: { productId: string }; result: ProductWithStock | null };
  'products/create': { args: ProductInput; result: Product };
  'products/update': { args: { productId: string; patch: ProductPatch }; result: Product };
  'products/setActive': { args: { productId: string; active: boolean }; result: null };
  'products/nextInternalBarcode': { args: NoArgs; result: string };
  'products/listCategories': { args: NoArgs; result: Category[] };
  'products/createCategory': { args: { name: string; parentId?: string | null }; result: Category };
  'products/deviceNumber': { args: NoArgs; result: number };
  'products/validate': { args: ProductInput; result: null };
  'products/assertUnique': {
    args: { sku: string; barcode?: string | null; excludeProductId?: string | null };
    result: null;
  };
  'products/recordMovement': {
    args: { productId: string; type: MovementType; quantity: number; note?: string | null };
    result: null;
  };
  // Newest first; limit 1 to 1000, 100 when left out.
  'products/movements': { args: { productId: string; limit?: number }; result: StockMovement[] };
  'products/verifyStock': { args: NoArgs; result: StockDrift[] };
  'stockCard/card': {
    args: { productId: string; range?: { from?: number | null; to?: number | null } | null };
    result: StockCard;
  };
  'stockView/overview': { args: StockViewQuery; result: StockViewPage };
  'stockView/summary': { args: NoArgs; result: StockSummary };
}

export type OperationName = keyof Operations;

// The signed-in pages: one line per page (route, label key, permission that shows it,
// navigation group, and the screen module under src/screens that draws it). A page whose
// screen does not exist yet is not listed. Plain data, so the build can read the routes too.
import type { Permission } from '../bridge/operations.generated';
import type { MessageKey } from '../i18n/messages';

export interface PageEntry {
  route: `/${string}/`;
  label: MessageKey;
  permission: Permission;
  // Navigation groups keep this order: 1 dashboard, 2 selling, 3 customers, 4 catalogue,
  // 5 stock, 6 purchasing, 7 administration.
  group: number;
  // "<folder>/<Component>": src/screens/<folder>/<Component>.tsx exporting <Component>.
  screen: string;
}

export const PAGES: readonly PageEntry[] = [
  {
    route: '/pos/',
    label: 'navPos',
    permission: 'pos.sell',
    group: 2,
    screen: 'pos/PosScreen',
  },
  {
    route: '/sales/',
    label: 'navSales',
    permission: 'sale.view_own',
    group: 2,
    screen: 'sales/SalesScreen',
  },
  {
    route: '/register/',
    label: 'navRegister',
    permission: 'register.open',
    group: 2,
    screen: 'register/RegisterScreen',
  },
  {
    route: '/products/',
    label: 'navProducts',
    permission: 'product.view',
    group: 4,
    screen: 'products/ProductsScreen',
  },
  {
    route: '/settings/',
    label: 'navSettings',
    permission: 'settings.manage',
    group: 7,
    screen: 'settings/SettingsScreen',
  },
  {
    route: '/hardware/',
    label: 'navHardware',
    permission: 'hardware.manage',
    group: 7,
    screen: 'hardware/HardwareScreen',
  },
  {
    route: '/customers/',
    label: 'navCustomers',
    permission: 'customer.view',
    group: 3,
    screen: 'customers/CustomersScreen',
  },
];

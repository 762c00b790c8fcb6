import { describe, expect, it } from 'vitest';
import { activeGroup, landingRoute, navGroups, pageFor } from './navigation';
import { PAGES, type PageEntry } from './pages';
import { ROUTES } from './routes';
import { screenOf } from './screens';

// The whole navigation as it will be once every screen exists.
const FULL: PageEntry[] = [
  ['/dashboard/', 'navDashboard', 'report.view', 1],
  ['/pos/', 'navPos', 'pos.sell', 2],
  ['/sales/', 'navSales', 'sale.view_own', 2],
  ['/register/', 'navRegister', 'register.open', 2],
  ['/customers/', 'navCustomers', 'customer.view', 3],
  ['/products/', 'navProducts', 'product.view', 4],
  ['/promotions/', 'navPromotions', 'product.view', 4],
  ['/stock/', 'navStock', 'inventory.view', 5],
  ['/inventory/', 'navInventory', 'inventory.count', 5],
  ['/transfers/', 'navTransfers', 'transfer.manage', 5],
  ['/purchases/', 'navPurchases', 'purchase.manage', 6],
  ['/suppliers/', 'navSuppliers', 'supplier.manage', 6],
  ['/settings/', 'navSettings', 'settings.manage', 7],
  ['/hardware/', 'navHardware', 'hardware.manage', 7],
].map(([route, label, permission, group]) => ({
  route,
  label,
  permission,
  group,
  screen: 'x/X',
})) as PageEntry[];

const CASHIER = [
  'pos.sell',
  'pos.sell_on_credit',
  'customer.view',
  'customer.payment',
  'sale.view_own',
  'sale.reprint',
  'return.create',
  'register.open',
  'register.close',
  'product.view',
  'inventory.view',
  'inventory.count',
];

const routesOf = (groups: ReturnType<typeof navGroups>) =>
  groups.map((g) => [g.number, g.pages.map((p) => p.route)]);

describe('navigation for a session', () => {
  it('keeps a cashier’s groups only, numbered from 1', () => {
    expect(routesOf(navGroups(CASHIER, FULL))).toEqual([
      [1, ['/pos/', '/sales/', '/register/']],
      [2, ['/customers/']],
      [3, ['/products/', '/promotions/']],
      [4, ['/stock/', '/inventory/']],
    ]);
    expect(pageFor('/settings/', CASHIER, FULL)).toBeUndefined();
    expect(pageFor('/stock/', CASHIER, FULL)?.label).toBe('navStock');
  });

  it('drops a group left empty and renumbers the ones after it', () => {
    const groups = navGroups(['report.view', 'hardware.manage'], FULL);
    expect(routesOf(groups)).toEqual([
      [1, ['/dashboard/']],
      [2, ['/hardware/']],
    ]);
  });

  it.each([
    ['/sales/', '/pos/'],
    ['/sales/detail', '/pos/'],
    ['/inventory/', '/stock/'],
    ['/login/', undefined],
  ])('on %s the active group starts with %s', (path, first) => {
    expect(activeGroup(navGroups(CASHIER, FULL), path)?.pages[0]?.route).toBe(first);
  });

  it.each<[string, string[], string | null]>([
    ['selling first', CASHIER, '/pos/'],
    ['the register without selling', ['register.open', 'report.view'], '/register/'],
    ['the first page otherwise', ['inventory.view', 'report.view'], '/dashboard/'],
    ['nowhere without any page', ['audit.view'], null],
  ])('a sign-in lands on %s', (_, permissions, route) => {
    expect(landingRoute(permissions, FULL)).toBe(route);
  });
});

describe('page table', () => {
  it.each(PAGES.map((p) => [p.route, p]))(
    '%s has its screen and its own page file',
    (route, page) => {
      expect(typeof screenOf(page)).toBe('function');
      expect(ROUTES).toContain(route);
    },
  );
});

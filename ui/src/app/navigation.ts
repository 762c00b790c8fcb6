// What a session may reach: the navigation groups filtered by its permissions and numbered
// from 1, the current page of a path, and where a fresh sign-in lands.
import type { Permission } from '../bridge/operations.generated';
import { PAGES, type PageEntry } from './pages';

export interface NavGroup {
  // 1, 2, … among the groups left for the session (the Alt+number shortcut).
  number: number;
  pages: PageEntry[];
}

export function visiblePages(
  permissions: readonly string[],
  pages: readonly PageEntry[] = PAGES,
): PageEntry[] {
  const held = new Set(permissions);
  return pages.filter((page) => held.has(page.permission));
}

// The pages the session may see, grouped in navigation order; empty groups disappear.
export function navGroups(
  permissions: readonly string[],
  pages: readonly PageEntry[] = PAGES,
): NavGroup[] {
  const byGroup = new Map<number, PageEntry[]>();
  for (const page of visiblePages(permissions, pages)) {
    const list = byGroup.get(page.group) ?? [];
    list.push(page);
    byGroup.set(page.group, list);
  }
  return [...byGroup.keys()]
    .sort((a, b) => a - b)
    .map((group, index) => ({ number: index + 1, pages: byGroup.get(group) ?? [] }));
}

// A page is current when the path begins with its route without the final "/".
export function isCurrent(page: PageEntry, path: string): boolean {
  const base = page.route.slice(0, -1);
  return path === base || path.startsWith(`${base}/`) || path.startsWith(`${base}?`);
}

export function activeGroup(groups: readonly NavGroup[], path: string): NavGroup | undefined {
  return groups.find((group) => group.pages.some((page) => isCurrent(page, path)));
}

// The page a path shows for these permissions, or undefined when it is no page or one the
// session may not see.
export function pageFor(
  path: string,
  permissions: readonly string[],
  pages: readonly PageEntry[] = PAGES,
): PageEntry | undefined {
  return visiblePages(permissions, pages).find((page) => page.route === path);
}

// Where a sign-in lands: selling first, then the register, else the first page the session
// may see; null when it may see none.
const LANDING_ORDER: readonly string[] = ['/pos/', '/register/'];

export function landingRoute(
  permissions: readonly Permission[] | readonly string[],
  pages: readonly PageEntry[] = PAGES,
): PageEntry['route'] | null {
  const visible = visiblePages(permissions, pages);
  for (const route of LANDING_ORDER) {
    const page = visible.find((p) => p.route === route);
    if (page) return page.route;
  }
  return visible[0]?.route ?? null;
}

// In-page navigation between the routes: the current path follows the address bar, and
// navigating changes it without reloading the page (every route serves the same page).
import { useEffect, useSyncExternalStore } from 'react';
import type { Route } from './routes';

const NAVIGATE_EVENT = 'quorvel:navigate';

// "/login" and "/login/" are the same route: paths are compared with one final slash.
export function normalizePath(pathname: string): string {
  return pathname.endsWith('/') ? pathname : `${pathname}/`;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('popstate', onChange);
  window.addEventListener(NAVIGATE_EVENT, onChange);
  return () => {
    window.removeEventListener('popstate', onChange);
    window.removeEventListener(NAVIGATE_EVENT, onChange);
  };
}

function currentPath(): string {
  return normalizePath(window.location.pathname);
}

export function usePath(): string {
  return useSyncExternalStore(subscribe, currentPath);
}

export function navigate(to: Route, options: { replace?: boolean } = {}): void {
  if (currentPath() === to) return;
  if (options.replace) window.history.replaceState(null, '', to);
  else window.history.pushState(null, '', to);
  window.dispatchEvent(new Event(NAVIGATE_EVENT));
}

// Follows an in-page link whose address may carry a query ("/products/?new=123"): the page
// it names decides what to do with the query, or sends the user home when it does not exist.
export function navigateHref(href: string): void {
  window.history.pushState(null, '', href);
  window.dispatchEvent(new Event(NAVIGATE_EVENT));
}

// Replaces the current route as soon as it is shown.
export function Redirect({ to }: { to: Route }) {
  useEffect(() => navigate(to, { replace: true }), [to]);
  return null;
}

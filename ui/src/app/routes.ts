// Every screen route of the application. The build stores the page under each route's folder
// (route/index.html) so the host can answer a route directly.
import { PAGES } from './pages';

export const PUBLIC_ROUTES = ['/', '/setup/', '/login/'] as const;

export type Route = (typeof PUBLIC_ROUTES)[number] | (typeof PAGES)[number]['route'];

export const ROUTES: readonly Route[] = [...PUBLIC_ROUTES, ...PAGES.map((page) => page.route)];

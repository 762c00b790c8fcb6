// Every screen route of the application. The build stores the page under each route's folder
// (route/index.html) so the host can answer a route directly.
export const ROUTES = ['/', '/setup/', '/login/', '/pos/'] as const;

export type Route = (typeof ROUTES)[number];

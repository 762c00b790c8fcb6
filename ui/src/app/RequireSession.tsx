// The guard around every page that needs a signed-in user: setup or sign-in first when
// needed, the splash while booting or after a failed start, the session's own landing page
// for an address it may not open, otherwise the frame and the page.
import type { ReactNode } from 'react';
import { AppFrame } from '../components/AppFrame';
import { EmptyState } from '../components/EmptyState';
import { Splash } from '../components/Splash';
import { useApp } from './appState';
import { landingRoute, pageFor } from './navigation';
import type { PageEntry } from './pages';
import { Redirect } from './router';

export function RequireSession({ page, children }: { page?: PageEntry; children?: ReactNode }) {
  const { boot, session, store, t } = useApp();
  if (boot.phase === 'needs-setup') return <Redirect to="/setup/" />;
  if (boot.phase === 'ready' && !session) return <Redirect to="/login/" />;
  if (boot.phase !== 'ready' || !session || !store) return <Splash />;
  if (page && !pageFor(page.route, session.permissions)) {
    const landing = landingRoute(session.permissions);
    if (landing && landing !== page.route) return <Redirect to={landing} />;
  }
  const allowed = page ? pageFor(page.route, session.permissions) : children !== undefined;
  return <AppFrame>{allowed ? children : <EmptyState>{t('noPageAllowed')}</EmptyState>}</AppFrame>;
}

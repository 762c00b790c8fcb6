// The guard around every screen that needs a signed-in user: setup or sign-in first when
// needed, the splash while booting or after a failed start, otherwise the frame and the page.
import type { ReactNode } from 'react';
import { AppFrame } from '../components/AppFrame';
import { Splash } from '../components/Splash';
import { useApp } from './appState';
import { Redirect } from './router';

export function RequireSession({ children }: { children: ReactNode }) {
  const { boot, session, store } = useApp();
  if (boot.phase === 'needs-setup') return <Redirect to="/setup/" />;
  if (boot.phase === 'ready' && !session) return <Redirect to="/login/" />;
  if (boot.phase === 'ready' && session && store) return <AppFrame>{children}</AppFrame>;
  return <Splash />;
}

// The root route: the splash while booting (or the start failure), then on to setup, sign-in
// or the signed-in user's landing page.
import { Splash } from '../components/Splash';
import { useApp } from './appState';
import { HomeRedirect } from './HomeRedirect';
import { Redirect } from './router';

export function RootRoute() {
  const { boot, session } = useApp();
  if (boot.phase === 'needs-setup') return <Redirect to="/setup/" />;
  if (boot.phase === 'ready') return session ? <HomeRedirect /> : <Redirect to="/login/" />;
  return <Splash />;
}

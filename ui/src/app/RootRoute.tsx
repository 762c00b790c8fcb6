// The root route: the splash while booting (or the start failure), then on to setup, the till
// or sign-in.
import { Splash } from '../components/Splash';
import { useApp } from './appState';
import { Redirect } from './router';

export function RootRoute() {
  const { boot, session } = useApp();
  if (boot.phase === 'needs-setup') return <Redirect to="/setup/" />;
  if (boot.phase === 'ready') return <Redirect to={session ? '/pos/' : '/login/'} />;
  return <Splash />;
}

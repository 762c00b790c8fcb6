// The application: the state root and the screen of the current route. Signed-in pages come
// from the page table, each behind the session guard.
import { AppProvider } from './app/AppProvider';
import { HomeRedirect } from './app/HomeRedirect';
import { RequireSession } from './app/RequireSession';
import { RootRoute } from './app/RootRoute';
import { StartupNotices } from './app/StartupNotices';
import { useApp } from './app/appState';
import { PAGES } from './app/pages';
import { Redirect, usePath } from './app/router';
import { screenOf } from './app/screens';
import { LoginScreen } from './screens/login/LoginScreen';
import { SetupScreen } from './screens/setup/SetupScreen';

// Each page's screen, looked up once.
const SCREENS = new Map(PAGES.map((page) => [page.route as string, screenOf(page)]));

function CurrentScreen() {
  const path = usePath();
  const { session } = useApp();
  if (path === '/') return <RootRoute />;
  if (path === '/setup/') return <SetupScreen />;
  if (path === '/login/') return <LoginScreen />;
  const page = PAGES.find((p) => p.route === path);
  const Screen = SCREENS.get(path);
  if (page && Screen) {
    return (
      <RequireSession page={page}>
        {/* eslint-disable-next-line react-hooks/static-components -- looked up, not made: each screen is one module-level component */}
        <Screen />
      </RequireSession>
    );
  }
  return session ? <HomeRedirect /> : <Redirect to="/" />;
}

export function App() {
  return (
    <AppProvider>
      <StartupNotices />
      <CurrentScreen />
    </AppProvider>
  );
}

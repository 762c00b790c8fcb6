// The application: the state root and the screen of the current route.
import { AppProvider } from './app/AppProvider';
import { RequireSession } from './app/RequireSession';
import { RootRoute } from './app/RootRoute';
import { Redirect, usePath } from './app/router';
import { LoginScreen } from './screens/login/LoginScreen';
import { PosScreen } from './screens/pos/PosScreen';
import { SetupScreen } from './screens/setup/SetupScreen';

function CurrentScreen() {
  switch (usePath()) {
    case '/':
      return <RootRoute />;
    case '/setup/':
      return <SetupScreen />;
    case '/login/':
      return <LoginScreen />;
    case '/pos/':
      return (
        <RequireSession>
          <PosScreen />
        </RequireSession>
      );
    default:
      return <Redirect to="/" />;
  }
}

export function App() {
  return (
    <AppProvider>
      <CurrentScreen />
    </AppProvider>
  );
}

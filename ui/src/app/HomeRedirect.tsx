// Sends a signed-in user to the page they start on (selling, else the register, else the
// first page they may open); with none, the frame explains that nothing is open to them.
import { RequireSession } from './RequireSession';
import { useSignedIn } from './appState';
import { landingRoute } from './navigation';
import { Redirect } from './router';

export function HomeRedirect() {
  const { session } = useSignedIn();
  const landing = landingRoute(session.permissions);
  if (landing) return <Redirect to={landing} />;
  return <RequireSession />;
}

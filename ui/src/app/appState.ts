// What every screen reads from the application state root, and the accessors screens use.
import { createContext, useContext } from 'react';
import type {
  Permission,
  Session,
  SignInResult,
  StoreContext,
} from '../bridge/operations.generated';
import type { Language } from '../i18n/languages';
import type { MessageKey } from '../i18n/messages';

export type BootState =
  | { phase: 'booting' }
  | { phase: 'needs-setup' }
  | { phase: 'ready' }
  | { phase: 'error'; message: string; cause?: unknown };

export interface AppState {
  boot: BootState;
  // The signed-in user, or null; the token behind it stays in the bridge client.
  session: Session | null;
  // The organization, store and device of the last sign-in (kept after sign-out).
  store: StoreContext | null;
  locale: Language;
  // Whether the system reports a network connection.
  online: boolean;
  // The program's version as the host reports it, once read.
  version: string | null;
  // Whether this till has an open register session (refreshed with the status).
  registerOpen: boolean;

  // Whether the signed-in user holds the permission (nobody signed in holds none). The one
  // test of a permission on the screens; the host checks every operation again.
  can(permission: Permission): boolean;
  setLocale(language: Language): void;
  t(key: MessageKey): string;
  // An amount in minor units of the organization's currency ("DZD" before a sign-in).
  money(amount: number): string;
  errorText(error: unknown): string;
  // After a successful sign-in: loads the store context, then makes the session current.
  // Rejects, leaving nobody signed in, when the store context cannot be read.
  signIn(result: SignInResult): Promise<void>;
  // Records the sign-out with the host (a failure there is ignored) and drops the session.
  signOut(): Promise<void>;
  // The device was just set up: sign-in can start.
  markInitialized(): void;
  // Reads the store context again after the business or store details changed.
  reloadStore(): Promise<void>;
  // Reads the register state now (it is also read on sign-in and every 10 seconds).
  refreshStatus(): Promise<void>;
}

export const AppContext = createContext<AppState | null>(null);

export function useApp(): AppState {
  const app = useContext(AppContext);
  if (!app) throw new Error('useApp outside AppProvider');
  return app;
}

export interface SignedInState extends AppState {
  session: Session;
  store: StoreContext;
}

// For screens that need a signed-in user; the session guard keeps them from showing otherwise.
export function useSignedIn(): SignedInState {
  const app = useApp();
  if (!app.session || !app.store) throw new Error('No active session');
  return app as SignedInState;
}

// The application state root: boots through the host, holds the session, the store context,
// the language and the network state, and runs the inactivity lock.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { ReactNode } from 'react';
import { call, onSessionExpired, setSessionToken } from '../bridge/client';
import type {
  Permission,
  Session,
  SignInResult,
  StoreContext,
} from '../bridge/operations.generated';
import { errorText as errorTextIn } from '../i18n/errors';
import { formatMoney } from '../i18n/format';
import { DEFAULT_LANGUAGE, directionOf, INTL_LOCALE, type Language } from '../i18n/languages';
import { translate, type MessageKey } from '../i18n/messages';
import { AppContext, type AppState, type BootState } from './appState';
import { useInactivityLock } from './inactivityLock';
import { readStoredLanguage, storeLanguage } from './languageStorage';
import { useOnline } from './networkState';

export const PRODUCT_TITLE = 'Quorvel Shops';

export const STATUS_REFRESH_MS = 10_000;

// Runs the host's boot (migrations with their backup, device identity) and maps its answer
// to the boot state; any failure ends in the "error" phase with its message.
async function runBoot(): Promise<BootState> {
  try {
    const result = await call('app/boot', {});
    if (result.phase === 'error') return { phase: 'error', message: result.message ?? '' };
    return { phase: result.phase };
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return { phase: 'error', message, cause: error };
  }
}

// Whether this till has an open register session; null when the host could not say.
async function readRegisterOpen(): Promise<boolean | null> {
  try {
    return (await call('register/getOpenSession', {})) !== null;
  } catch {
    return null;
  }
}

export function AppProvider({ children }: { children: ReactNode }) {
  const [boot, setBoot] = useState<BootState>({ phase: 'booting' });
  const [session, setSession] = useState<Session | null>(null);
  const [store, setStore] = useState<StoreContext | null>(null);
  const [locale, setLocaleState] = useState<Language>(
    () => readStoredLanguage() ?? DEFAULT_LANGUAGE,
  );
  const [version, setVersion] = useState<string | null>(null);
  const [registerOpen, setRegisterOpen] = useState(false);
  const online = useOnline();

  // Boot once per run. The promise survives a re-run of the effect so the host boots once; a
  // run whose component went away (the window is closing) applies nothing.
  const bootRun = useRef<Promise<BootState> | null>(null);
  useEffect(() => {
    let live = true;
    bootRun.current ??= runBoot();
    void bootRun.current.then((state) => {
      if (live) setBoot(state);
    });
    call('app/info', {}).then(
      (info) => live && setVersion(info.version),
      () => undefined, // the version only decorates the footer
    );
    return () => {
      live = false;
    };
  }, []);

  // The document follows the language at once, before the screen paints.
  useLayoutEffect(() => {
    document.documentElement.lang = locale;
    document.documentElement.dir = directionOf(locale);
    document.title = PRODUCT_TITLE;
  }, [locale]);

  const dropSession = useCallback(() => {
    setSessionToken(null);
    setSession(null);
  }, []);

  // The host refused the token (expired or ended elsewhere): nobody is signed in any more.
  useEffect(() => onSessionExpired(() => setSession(null)), []);

  // Inactivity drops the session without recording a sign-out.
  useInactivityLock(session, dropSession);

  const setLocale = useCallback((language: Language) => {
    setLocaleState(language);
    storeLanguage(language);
  }, []);

  const signIn = useCallback(async (result: SignInResult) => {
    setSessionToken(result.token);
    let context: StoreContext;
    try {
      context = await call('setup/loadStoreContext', {});
    } catch (error) {
      setSessionToken(null);
      throw error;
    }
    setStore(context);
    setSession(result.session);
  }, []);

  const signOut = useCallback(async () => {
    if (session) {
      try {
        await call('auth/logout', {});
      } catch {
        // Leaving must always work; the host ends idle tokens by itself.
      }
    }
    dropSession();
  }, [session, dropSession]);

  // The register indicator follows the host; a failed read keeps the last known state (the
  // next refresh tries again, and an expired token signs the user out by itself).
  const refreshStatus = useCallback(async () => {
    const open = await readRegisterOpen();
    if (open !== null) setRegisterOpen(open);
  }, []);

  useEffect(() => {
    if (!session) return;
    let live = true;
    const read = () =>
      void readRegisterOpen().then((open) => {
        if (live && open !== null) setRegisterOpen(open);
      });
    read();
    const timer = window.setInterval(read, STATUS_REFRESH_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [session]);

  const markInitialized = useCallback(() => setBoot({ phase: 'ready' }), []);

  const reloadStore = useCallback(async () => {
    setStore(await call('setup/loadStoreContext', {}));
  }, []);

  const value = useMemo<AppState>(() => {
    const currency = store?.organization.currency ?? 'DZD';
    return {
      boot,
      session,
      store,
      locale,
      online,
      version,
      // Nobody signed in: nothing to show, whatever the last reading was.
      registerOpen: session !== null && registerOpen,
      can: (permission: Permission) => session?.permissions.includes(permission) ?? false,
      setLocale,
      t: (key: MessageKey) => translate(locale, key),
      money: (amount: number) => formatMoney(amount, currency, INTL_LOCALE[locale]),
      errorText: (error: unknown) => errorTextIn(locale, error),
      signIn,
      signOut,
      markInitialized,
      reloadStore,
      refreshStatus,
    };
  }, [
    boot,
    session,
    store,
    locale,
    online,
    version,
    registerOpen,
    setLocale,
    signIn,
    signOut,
    markInitialized,
    reloadStore,
    refreshStatus,
  ]);

  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}

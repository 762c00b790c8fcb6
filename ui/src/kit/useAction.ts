// One user action that talks to the host (sign in, open the register, record cash): whether it
// is running, the text of its last failure in the current language, and running it again. A
// second start while it runs is ignored, so a double press never sends twice.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { useApp } from '../app/appState';
import type { MessageKey } from '../i18n/messages';

// A refusal the screen itself makes before asking the host (a field that is no amount): shown
// as the catalogue text of its key, like a host failure.
export class Refusal extends Error {
  constructor(readonly key: MessageKey) {
    super(key);
    this.name = 'Refusal';
  }
}

export function refuse(key: MessageKey): never {
  throw new Refusal(key);
}

export interface Action<A extends unknown[]> {
  // Resolves true once the action succeeded; false when it failed or was already running.
  run(...args: A): Promise<boolean>;
  // Runs again with the arguments of the last run.
  retry(): Promise<boolean>;
  busy: boolean;
  // The failure itself (a host error carries its details), and its text for the screen.
  error: unknown;
  failure: string | null;
  // Forgets the failure (the dialog that showed it closed, the user changed course).
  clear(): void;
}

export function useAction<A extends unknown[]>(
  perform: (...args: A) => Promise<unknown>,
): Action<A> {
  const { t, errorText } = useApp();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<unknown>(null);
  const running = useRef(false);
  const lastArgs = useRef<A | null>(null);
  // The action as the last render wrote it, so `run` keeps its identity.
  const latest = useRef(perform);
  useLayoutEffect(() => {
    latest.current = perform;
  });

  const run = useCallback(async (...args: A): Promise<boolean> => {
    if (running.current) return false;
    running.current = true;
    lastArgs.current = args;
    setBusy(true);
    setError(null);
    try {
      await latest.current(...args);
      return true;
    } catch (failure) {
      setError(failure ?? new Error('failed'));
      return false;
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  const retry = useCallback(
    () => (lastArgs.current ? run(...lastArgs.current) : Promise.resolve(false)),
    [run],
  );
  const clear = useCallback(() => setError(null), []);

  let failure: string | null = null;
  if (error instanceof Refusal) failure = t(error.key);
  else if (error !== null) failure = errorText(error);
  return { run, retry, busy, error, failure, clear };
}

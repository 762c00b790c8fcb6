// The host's answer to one operation whose arguments keep changing (a filter being typed, a cart
// being paid): asked again at each change, after an optional pause, with the answers ordered by
// AnswerSequence so that one for older arguments never replaces a newer one.
import { useEffect, useRef, useState } from 'react';
import { call } from '../bridge/client';
import type { OperationName, Operations } from '../bridge/operations.generated';
import { AnswerSequence } from './answerSequence';

export interface HostAnswer<R> {
  // The newest answer received; it may be for older arguments while `current` is false.
  value: R | undefined;
  // Why the newest request failed (null when it did not).
  error: unknown;
  // Whether what is shown answers the arguments as they are now.
  current: boolean;
}

interface Shown<R> {
  key: string;
  value: R | undefined;
  error: unknown;
}

export interface HostAnswerOptions {
  // Wait this long after the last change before asking (typing).
  delayMs?: number;
}

// `args` null asks nothing: the answer is then empty and current.
export function useHostAnswer<N extends OperationName>(
  operation: N,
  args: Operations[N]['args'] | null,
  { delayMs = 0 }: HostAnswerOptions = {},
): HostAnswer<Operations[N]['result']> {
  const key = args === null ? null : JSON.stringify(args);
  const sequence = useRef(new AnswerSequence());
  const [shown, setShown] = useState<Shown<Operations[N]['result']> | null>(null);

  useEffect(() => {
    if (key === null) {
      // Nothing is asked, and nothing asked before may still come back over it.
      sequence.current.accept(sequence.current.next());
      return;
    }
    const send = () => {
      const n = sequence.current.next();
      call(operation, JSON.parse(key) as Operations[N]['args']).then(
        (value) => sequence.current.accept(n) && setShown({ key, value, error: null }),
        (error: unknown) =>
          sequence.current.accept(n) && setShown({ key, value: undefined, error }),
      );
    };
    if (delayMs <= 0) {
      send();
      return;
    }
    const timer = window.setTimeout(send, delayMs);
    return () => window.clearTimeout(timer);
  }, [operation, key, delayMs]);

  if (key === null) return { value: undefined, error: null, current: true };
  return {
    value: shown?.value,
    error: shown?.key === key ? shown.error : null,
    current: shown?.key === key,
  };
}

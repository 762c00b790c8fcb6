// The value of a text as the host reads it, following the text as it is typed: answers for an
// older text never overwrite a newer one, and a failed reading counts as no value.
import { useEffect, useState } from 'react';

export interface TypedReading<T> {
  // The value of the text as it is now: undefined while the host has not answered for it;
  // null when it is no value.
  value: T | null | undefined;
  // The last value the host answered, for this text or an earlier one (what to keep showing
  // while the newest is read).
  latest: T | null | undefined;
}

// undefined while the host has not answered for this text yet; null when it is no value.
export function useTypedValue<T>(
  text: string,
  read: (text: string) => Promise<T | null>,
  // Whatever else the reading depends on (the currency): a change reads the text again.
  context = '',
): T | null | undefined {
  return useTypedReading(text, read, context).value;
}

export function useTypedReading<T>(
  text: string,
  read: (text: string) => Promise<T | null>,
  context = '',
): TypedReading<T> {
  const [answer, setAnswer] = useState<{ key: string; value: T | null } | null>(null);
  const key = `${context}\u0000${text}`;
  useEffect(() => {
    let live = true;
    read(text).then(
      (value) => live && setAnswer({ key, value }),
      () => live && setAnswer({ key, value: null }),
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the key holds the text and context
  }, [key]);
  return { value: answer?.key === key ? answer.value : undefined, latest: answer?.value };
}

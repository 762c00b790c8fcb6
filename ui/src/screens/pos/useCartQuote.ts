// The host's figures for the cart as it stands (checkout/quote runs the same pricing,
// promotions and loyalty as checkout). The previous figures stay on screen while a newer
// answer is pending; answers that come back out of order are dropped.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { call } from '../../bridge/client';
import type { CartQuote, CheckoutRequest } from '../../bridge/operations.generated';
import { AnswerSequence } from '../../kit/answerSequence';

export interface QuoteState {
  // null when the cart does not price (or before the first answer).
  quote: CartQuote | null;
  // Why the cart does not price, when the host said so.
  error: unknown;
  // Whether the figures shown are for an older cart than the current one.
  pending: boolean;
  // Takes figures the host already gave for a cart (with a scan's answer), so that cart is not
  // asked for again once it is the one on screen. They count as the newest answer.
  prime(request: CheckoutRequest, quote: CartQuote): void;
}

interface Answer {
  key: string;
  quote: CartQuote | null;
  error: unknown;
}

const keyOf = (request: CheckoutRequest) => JSON.stringify(request);

export function useCartQuote(request: CheckoutRequest): QuoteState {
  const key = keyOf(request);
  const empty = request.lines.length === 0;
  const sequence = useRef(new AnswerSequence());
  const [answer, setAnswer] = useState<Answer | null>(null);
  const primed = useRef<Answer | null>(null);

  const prime = useCallback((primedRequest: CheckoutRequest, quote: CartQuote) => {
    const n = sequence.current.next();
    sequence.current.accept(n);
    const given = { key: keyOf(primedRequest), quote, error: null };
    primed.current = given;
    setAnswer(given);
  }, []);

  // Asked before the browser paints the changed cart: a passive effect would wait a frame
  // before the request even leaves, and the total is what the cashier waits for.
  useLayoutEffect(() => {
    if (primed.current?.key === key) {
      primed.current = null;
      return;
    }
    primed.current = null;
    // Even the empty cart takes a number: no older answer may come back over it.
    const n = sequence.current.next();
    const parsed = JSON.parse(key) as CheckoutRequest;
    if (parsed.lines.length === 0) {
      // The next sale starts without the last one's figures.
      void Promise.resolve().then(() => sequence.current.accept(n) && setAnswer(null));
      return;
    }
    call('checkout/quote', parsed).then(
      (quote) => sequence.current.accept(n) && setAnswer({ key, quote, error: null }),
      (error: unknown) => sequence.current.accept(n) && setAnswer({ key, quote: null, error }),
    );
  }, [key]);

  if (empty) return { quote: null, error: null, pending: false, prime };
  if (!answer) return { quote: null, error: null, pending: true, prime };
  return { quote: answer.quote, error: answer.error, pending: answer.key !== key, prime };
}

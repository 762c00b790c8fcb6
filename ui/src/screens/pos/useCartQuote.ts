// The host's figures for the cart as it stands (checkout/quote runs the same pricing,
// promotions and loyalty as checkout). The previous figures stay on screen while a newer
// answer is pending; answers that come back out of order are dropped.
import { useEffect, useRef, useState } from 'react';
import { call } from '../../bridge/client';
import type { CartQuote, CheckoutRequest } from '../../bridge/operations.generated';
import { QuoteSequence } from './quoteSequence';

export interface QuoteState {
  // null when the cart does not price (or before the first answer).
  quote: CartQuote | null;
  // Why the cart does not price, when the host said so.
  error: unknown;
  // The request the figures were computed for (JSON), to tell stale figures from current ones.
  pricedFor: string | null;
  pending: boolean;
}

const EMPTY: QuoteState = { quote: null, error: null, pricedFor: null, pending: false };

export function quoteKey(request: CheckoutRequest): string {
  return JSON.stringify(request);
}

export function useCartQuote(request: CheckoutRequest): QuoteState {
  const key = quoteKey(request);
  const sequence = useRef(new QuoteSequence());
  const [state, setState] = useState<QuoteState>(EMPTY);

  useEffect(() => {
    const n = sequence.current.next();
    const parsed = JSON.parse(key) as CheckoutRequest;
    if (parsed.lines.length === 0) {
      // Nothing to price: no call, and no older answer may come back over the empty cart.
      sequence.current.accept(n);
      setState(EMPTY);
      return;
    }
    setState((s) => ({ ...s, pending: true }));
    call('checkout/quote', parsed).then(
      (quote) => {
        if (!sequence.current.accept(n)) return;
        setState({ quote, error: null, pricedFor: key, pending: sequence.current.pending });
      },
      (error: unknown) => {
        if (!sequence.current.accept(n)) return;
        setState({ quote: null, error, pricedFor: key, pending: sequence.current.pending });
      },
    );
  }, [key]);

  return state;
}

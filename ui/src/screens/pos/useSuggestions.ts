// Product suggestions for the words typed in the till's search box: asked 120 ms after the
// last change, only for two characters or more that are not a code; a failed search shows none.
import { useEffect, useState } from 'react';
import { call } from '../../bridge/client';
import type { ProductWithStock } from '../../bridge/operations.generated';
import { isCode } from './cart';

export const SUGGESTION_DELAY_MS = 120;
export const SUGGESTION_LIMIT = 8;

export function wantsSuggestions(text: string): boolean {
  const term = text.trim();
  return term.length >= 2 && !isCode(term);
}

export function useSuggestions(text: string): ProductWithStock[] {
  const term = text.trim();
  const [answer, setAnswer] = useState<{ term: string; products: ProductWithStock[] } | null>(null);
  useEffect(() => {
    if (!wantsSuggestions(term)) return;
    let live = true;
    const timer = window.setTimeout(() => {
      call('products/search', { term, options: { limit: SUGGESTION_LIMIT } }).then(
        (products) => live && setAnswer({ term, products }),
        () => live && setAnswer({ term, products: [] }),
      );
    }, SUGGESTION_DELAY_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [term]);
  return wantsSuggestions(term) && answer?.term === term ? answer.products : [];
}

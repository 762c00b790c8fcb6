// Product suggestions for the words typed in the till's search box: asked 120 ms after the
// last change, only for two characters or more that are not a code; a failed search shows none,
// and suggestions for an older text are not shown for a newer one.
import type { ProductWithStock } from '../../bridge/operations.generated';
import { useHostList } from '../../kit/useHostList';
import { isCode } from './cart';

export const SUGGESTION_DELAY_MS = 120;
export const SUGGESTION_LIMIT = 8;

export function wantsSuggestions(text: string): boolean {
  const term = text.trim();
  return term.length >= 2 && !isCode(term);
}

export interface Suggestions {
  products: readonly ProductWithStock[];
  // The host answered the words as they are now with no product: the box says so.
  noMatch: boolean;
}

export function useSuggestions(text: string): Suggestions {
  const term = text.trim();
  const wanted = wantsSuggestions(term);
  const list = useHostList(
    'products/search',
    wanted ? { term, options: { limit: SUGGESTION_LIMIT } } : null,
    { delayMs: SUGGESTION_DELAY_MS },
  );
  const products = list.current ? list.rows : [];
  return {
    products,
    noMatch: wanted && list.current && list.error == null && products.length === 0,
  };
}

// The catalogue as the products screen scrolls it: the first page for the filter as soon as it
// changes (an answer for an older filter is dropped), then the following pages by keyset as
// the table nears the end of what it holds, until the list has no next page.
import { useCallback, useEffect, useRef, useState } from 'react';
import { call } from '../../bridge/client';
import type { ProductListFilter, ProductWithStock } from '../../bridge/operations.generated';

const PAGE = 200;

export interface ProductPages {
  rows: readonly ProductWithStock[];
  complete: boolean;
  loading: boolean;
  error: unknown;
  // Asks for the next page unless one is on its way or the list is complete.
  more(): void;
}

export function useProductPages(filter: ProductListFilter, reload: number): ProductPages {
  const [rows, setRows] = useState<ProductWithStock[]>([]);
  const [next, setNext] = useState<string | null>(null);
  // Which filter (and reload) the rows answer; loading until it is the one asked.
  const [answered, setAnswered] = useState<string | null>(null);
  const [error, setError] = useState<unknown>(null);
  const generation = useRef(0);
  const inFlight = useRef(false);
  const key = JSON.stringify(filter);
  const asked = `${reload}|${key}`;

  useEffect(() => {
    const mine = ++generation.current;
    inFlight.current = true;
    call('products/list', { filter: JSON.parse(key) as ProductListFilter, limit: PAGE }).then(
      (page) => {
        if (generation.current !== mine) return;
        inFlight.current = false;
        setRows(page.rows);
        setNext(page.next);
        setError(null);
        setAnswered(`${reload}|${key}`);
      },
      (failure: unknown) => {
        if (generation.current !== mine) return;
        inFlight.current = false;
        setRows([]);
        setNext(null);
        setError(failure);
        setAnswered(`${reload}|${key}`);
      },
    );
  }, [key, reload]);

  const more = useCallback(() => {
    if (inFlight.current || next === null) return;
    const mine = generation.current;
    inFlight.current = true;
    call('products/list', {
      filter: JSON.parse(key) as ProductListFilter,
      after: next,
      limit: PAGE,
    }).then(
      (page) => {
        if (generation.current !== mine) return;
        inFlight.current = false;
        setRows((current) => [...current, ...page.rows]);
        setNext(page.next);
      },
      (failure: unknown) => {
        if (generation.current !== mine) return;
        inFlight.current = false;
        setError(failure);
      },
    );
  }, [key, next]);

  return { rows, complete: next === null, loading: answered !== asked, error, more };
}

// A list the host answers for a filter that keeps changing (a search box, a picker): the rows of
// the newest answer, whether they answer the filter as it is now, and why the last asking
// failed. Answers for an older filter than the one shown are dropped (useHostAnswer).
import type { ListPage, OperationName, Operations } from '../bridge/operations.generated';
import { useHostAnswer, type HostAnswerOptions } from './useHostAnswer';

// The operations that answer rows: a list of them, or a page of a list ({rows, next}).
export type ListOperation = {
  [N in OperationName]: Operations[N]['result'] extends readonly unknown[] | ListPage<unknown>
    ? N
    : never;
}[OperationName];

type RowsIn<Result> =
  Result extends ListPage<infer Row> ? Row : Result extends readonly (infer Row)[] ? Row : never;

export type RowOf<N extends ListOperation> = RowsIn<Operations[N]['result']>;

export interface HostList<Row> {
  // The rows of the newest answer (none before the first, or after a failure).
  rows: readonly Row[];
  // Whether the rows answer the filter as it is now.
  current: boolean;
  error: unknown;
}

function rowsOf<Row>(answer: readonly Row[] | ListPage<Row> | undefined): readonly Row[] {
  if (answer === undefined) return [];
  return 'rows' in answer ? answer.rows : answer;
}

// `filter` null lists nothing.
export function useHostList<N extends ListOperation>(
  operation: N,
  filter: Operations[N]['args'] | null,
  options?: HostAnswerOptions,
): HostList<RowOf<N>> {
  const answer = useHostAnswer(operation, filter, options);
  return {
    rows: rowsOf(answer.value as readonly RowOf<N>[] | ListPage<RowOf<N>> | undefined),
    current: answer.current,
    error: answer.error,
  };
}

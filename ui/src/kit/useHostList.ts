// A list the host answers for a filter that keeps changing (a search box, a picker): the rows of
// the newest answer, whether they answer the filter as it is now, and why the last asking
// failed. Answers for an older filter than the one shown are dropped (useHostAnswer).
import type { OperationName, Operations } from '../bridge/operations.generated';
import { useHostAnswer, type HostAnswerOptions } from './useHostAnswer';

// The operations that answer a list of rows.
export type ListOperation = {
  [N in OperationName]: Operations[N]['result'] extends readonly unknown[] ? N : never;
}[OperationName];

export type RowOf<N extends ListOperation> = Operations[N]['result'][number];

export interface HostList<Row> {
  // The rows of the newest answer (none before the first, or after a failure).
  rows: readonly Row[];
  // Whether the rows answer the filter as it is now.
  current: boolean;
  error: unknown;
}

// `filter` null lists nothing.
export function useHostList<N extends ListOperation>(
  operation: N,
  filter: Operations[N]['args'] | null,
  options?: HostAnswerOptions,
): HostList<RowOf<N>> {
  const answer = useHostAnswer(operation, filter, options);
  return {
    rows: (answer.value as readonly RowOf<N>[] | undefined) ?? [],
    current: answer.current,
    error: answer.error,
  };
}

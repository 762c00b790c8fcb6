// A stand-in for the host's service bridge in unit tests: answers /rpc calls from handlers
// and records every call with its arguments and session token.
import { vi } from 'vitest';
import type { OperationName, Operations } from '../bridge/operations.generated';

type Handler<N extends OperationName> = (
  args: Operations[N]['args'],
) => Operations[N]['result'] | Promise<Operations[N]['result']>;

export type Handlers = { [N in OperationName]?: Handler<N> };

export interface RecordedCall {
  name: string;
  args: unknown;
  token: string | undefined;
}

// A domain failure as the host sends it.
export class HostFailure extends Error {
  constructor(
    readonly code: string,
    message: string,
    readonly details?: unknown,
  ) {
    super(message);
  }
}

export function installFakeHost(handlers: Handlers) {
  const calls: RecordedCall[] = [];
  const fetchMock = vi.fn(async (url: string, init: RequestInit) => {
    const name = url.replace(/^\/rpc\//, '') as OperationName;
    const args: unknown = JSON.parse(String(init.body));
    const headers = init.headers as Record<string, string>;
    calls.push({ name, args, token: headers['x-session'] });
    const handler = handlers[name] as ((a: unknown) => unknown) | undefined;
    const json = (status: number, body: unknown) =>
      new Response(JSON.stringify(body), {
        status,
        headers: { 'Content-Type': 'application/json' },
      });
    if (!handler) return json(500, { message: `no handler for ${name}` });
    try {
      return json(200, (await handler(args)) ?? null);
    } catch (error) {
      if (error instanceof HostFailure) {
        return json(422, { code: error.code, message: error.message, details: error.details });
      }
      return json(500, { message: error instanceof Error ? error.message : String(error) });
    }
  });
  vi.stubGlobal('fetch', fetchMock);
  return {
    calls,
    callsOf: (name: OperationName) => calls.filter((c) => c.name === name),
  };
}

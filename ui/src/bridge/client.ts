// The screens' client for the host: typed calls to the service bridge (/rpc) and failures
// turned into BridgeError with the domain code when the host gave one.
import type { OperationName, Operations } from './operations';

export class BridgeError extends Error {
  readonly code: string | undefined;
  readonly details: unknown;
  readonly status: number;

  constructor(message: string, status: number, code?: string, details?: unknown) {
    super(message);
    this.name = code ? 'DomainError' : 'BridgeError';
    this.status = status;
    this.code = code;
    this.details = details;
  }
}

let sessionToken: string | null = null;

// The opaque token answered by sign-in; sent with every later call until cleared.
export function setSessionToken(token: string | null): void {
  sessionToken = token;
}

export async function call<N extends OperationName>(
  name: N,
  args: Operations[N]['args'],
): Promise<Operations[N]['result']> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (sessionToken) headers['x-session'] = sessionToken;
  const response = await fetch(`/rpc/${name}`, {
    method: 'POST',
    headers,
    body: JSON.stringify(args ?? {}),
    credentials: 'same-origin',
  });
  const text = await response.text();
  let body: unknown = null;
  try {
    body = text ? JSON.parse(text) : null;
  } catch {
    throw new BridgeError(text || response.statusText, response.status);
  }
  if (response.ok) return body as Operations[N]['result'];
  const failure = (body ?? {}) as { code?: string; message?: string; details?: unknown };
  const message = typeof body === 'string' ? body : (failure.message ?? response.statusText);
  throw new BridgeError(message, response.status, failure.code, failure.details);
}

// The screens' client for the host: typed calls to the service bridge (/rpc) and failures
// turned into BridgeError with the domain code when the host gave one.
import {
  SESSION_EXPIRED_CODE,
  type ErrorCode,
  type OperationName,
  type Operations,
} from './operations.generated';

export class BridgeError extends Error {
  readonly code: ErrorCode | undefined;
  readonly details: unknown;
  readonly status: number;

  constructor(message: string, status: number, code?: ErrorCode, details?: unknown) {
    super(message);
    this.name = code ? 'DomainError' : 'BridgeError';
    this.status = status;
    this.code = code;
    this.details = details;
  }
}

// The host did not answer at all (stopped, or the connection broke): no status, no body.
export class HostUnreachableError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause));
    this.name = 'HostUnreachableError';
  }
}

// A failure the user can act on: the host answered a domain error code.
export function isDomainError(error: unknown): error is BridgeError & { code: ErrorCode } {
  return error instanceof BridgeError && typeof error.code === 'string';
}

// The opaque token answered by sign-in, kept in memory only (never in storage); sent with
// every later call until cleared.
let sessionToken: string | null = null;

export function setSessionToken(token: string | null): void {
  sessionToken = token;
}

// The session header for a host command sent outside the bridge (save_file takes raw bytes).
export function sessionHeaders(): Record<string, string> {
  return sessionToken ? { 'x-session': sessionToken } : {};
}

const expiryListeners = new Set<() => void>();

// Calls the listener whenever the host refuses the current token (signed out, expired after
// inactivity): the token is already cleared then. Returns the unsubscribe function.
export function onSessionExpired(listener: () => void): () => void {
  expiryListeners.add(listener);
  return () => expiryListeners.delete(listener);
}

export async function call<N extends OperationName>(
  name: N,
  args: Operations[N]['args'],
): Promise<Operations[N]['result']> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  const sentToken = sessionToken;
  if (sentToken) headers['x-session'] = sentToken;
  let response: Response;
  try {
    response = await fetch(`/rpc/${name}`, {
      method: 'POST',
      headers,
      body: JSON.stringify(args ?? {}),
      credentials: 'same-origin',
    });
  } catch (error) {
    throw new HostUnreachableError(error);
  }
  const text = await response.text();
  let body: unknown = null;
  try {
    body = text ? JSON.parse(text) : null;
  } catch {
    throw new BridgeError(text || response.statusText, response.status);
  }
  if (response.ok) return body as Operations[N]['result'];
  const failure = (body ?? {}) as { code?: ErrorCode; message?: string; details?: unknown };
  const message = typeof body === 'string' ? body : (failure.message ?? response.statusText);
  if (failure.code === SESSION_EXPIRED_CODE && sentToken !== null && sentToken === sessionToken) {
    sessionToken = null;
    for (const listener of [...expiryListeners]) listener();
  }
  throw new BridgeError(message, response.status, failure.code, failure.details);
}

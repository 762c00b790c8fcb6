import { afterEach, describe, expect, it, vi } from 'vitest';
import { BridgeError, call, isDomainError, onSessionExpired, setSessionToken } from './client';

function respond(status: number, body: unknown) {
  const fetchMock = vi.fn().mockResolvedValue(
    new Response(JSON.stringify(body), {
      status,
      headers: { 'Content-Type': 'application/json' },
    }),
  );
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

describe('bridge client', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    setSessionToken(null);
  });

  it('posts the arguments to the operation and sends the session token', async () => {
    const fetchMock = respond(200, { name: 'Quorvel Shops', version: '0.8.2' });
    setSessionToken('tok');
    await expect(call('app/info', {})).resolves.toEqual({
      name: 'Quorvel Shops',
      version: '0.8.2',
    });
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toBe('/rpc/app/info');
    expect(init.headers['x-session']).toBe('tok');
  });

  it('turns a domain failure into an error carrying its code and details', async () => {
    respond(422, {
      code: 'VALIDATION',
      message: 'Invalid e-mail address',
      details: { field: 'email' },
    });
    const error = await call('app/info', {}).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(BridgeError);
    expect(error).toMatchObject({
      code: 'VALIDATION',
      message: 'Invalid e-mail address',
      status: 422,
    });
    expect((error as BridgeError).details).toEqual({ field: 'email' });
  });

  it('keeps a plain host error text as the message', async () => {
    respond(403, 'forbidden');
    await expect(call('app/info', {})).rejects.toMatchObject({
      message: 'forbidden',
      code: undefined,
    });
  });

  it('forgets a token the host no longer knows and tells the listeners', async () => {
    const expired = vi.fn();
    const stop = onSessionExpired(expired);
    const fetchMock = respond(422, { code: 'UNAUTHENTICATED', message: 'Session expired' });
    setSessionToken('tok');
    const error = await call('auth/logout', {}).catch((e: unknown) => e);
    expect(isDomainError(error) && error.code).toBe('UNAUTHENTICATED');
    expect(expired).toHaveBeenCalledTimes(1);
    await call('auth/logout', {}).catch(() => undefined);
    expect(fetchMock.mock.calls[1]![1].headers['x-session']).toBeUndefined();
    expect(expired).toHaveBeenCalledTimes(1);
    stop();
  });

  it('keeps a token that replaced the refused one meanwhile', async () => {
    const expired = vi.fn();
    const stop = onSessionExpired(expired);
    let answer: (r: Response) => void = () => {};
    vi.stubGlobal(
      'fetch',
      vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))),
    );
    setSessionToken('old');
    const pending = call('auth/logout', {}).catch(() => undefined);
    setSessionToken('new');
    answer(
      new Response(JSON.stringify({ code: 'UNAUTHENTICATED', message: 'x' }), { status: 422 }),
    );
    await pending;
    expect(expired).not.toHaveBeenCalled();
    respond(200, null);
    await call('auth/logout', {});
    const fetchMock = vi.mocked(fetch);
    expect(
      (fetchMock.mock.calls[0]![1] as { headers: Record<string, string> }).headers['x-session'],
    ).toBe('new');
    stop();
  });
});

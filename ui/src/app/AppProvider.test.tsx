import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { call } from '../bridge/client';
import { HostFailure, installFakeHost, type Handlers } from '../test/fakeHost';
import { OWNER_SIGN_IN, STORE_CONTEXT } from '../test/fixtures';
import { AppProvider } from './AppProvider';
import { useApp } from './appState';
import { INACTIVITY_CHECK_MS, INACTIVITY_LIMIT_MS } from './inactivityLock';

function Probe() {
  const app = useApp();
  const [failure, setFailure] = useState('');
  const failed = app.boot.phase === 'error' ? ` ${app.boot.message}` : '';
  return (
    <div>
      <p data-testid="phase">{app.boot.phase + failed}</p>
      <p data-testid="user">{app.session?.userName ?? 'nobody'}</p>
      <p data-testid="money">{app.money(150050)}</p>
      <p data-testid="text">{app.t('logout')}</p>
      <p data-testid="failure">{failure}</p>
      <button
        onClick={() =>
          void app
            .signIn(OWNER_SIGN_IN)
            .catch((e: unknown) => setFailure(String((e as Error).message)))
        }
      >
        sign in
      </button>
      <button onClick={() => void app.signOut()}>sign out</button>
      <button onClick={() => app.setLocale('en')}>english</button>
      <button onClick={() => void app.reloadStore().catch(() => undefined)}>reload</button>
    </div>
  );
}

const HOST: Handlers = {
  'app/boot': () => ({
    phase: 'ready',
    identity: { organizationId: 'org-1', storeId: 'store-1', deviceId: 'device-1' },
    message: null,
    notices: [],
  }),
  'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
  'setup/loadStoreContext': () => STORE_CONTEXT,
  'auth/logout': () => null,
};

const shown = (id: string) => screen.getByTestId(id).textContent;

async function signInOwner() {
  fireEvent.click(screen.getByRole('button', { name: 'sign in' }));
  await waitFor(() => expect(shown('user')).toBe('Karim Benali'));
  await act(async () => {}); // let the session's effects start
}

describe('AppProvider language', () => {
  it('starts in the stored Arabic, right to left, with ar-DZ amounts', async () => {
    installFakeHost(HOST);
    window.localStorage.setItem('pos.locale', 'ar');
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    expect(document.documentElement.dir).toBe('rtl');
    expect(document.documentElement.lang).toBe('ar');
    expect(shown('text')).toBe('تسجيل الخروج');
    expect(shown('money')).toBe('\u200f1.500,50\u00a0د.ج.\u200f');
    await waitFor(() => expect(shown('phase')).toBe('ready'));
  });

  it('ignores a stored unknown language and speaks French', async () => {
    installFakeHost(HOST);
    window.localStorage.setItem('pos.locale', 'de');
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    expect(document.documentElement.dir).toBe('ltr');
    expect(document.documentElement.lang).toBe('fr');
    expect(shown('text')).toBe('Déconnexion');
    expect(shown('money')).toBe('1\u202f500,50\u00a0DA');
    await waitFor(() => expect(shown('phase')).toBe('ready'));
  });

  it('stores a chosen language, and still switches when the storage refuses it', async () => {
    installFakeHost(HOST);
    window.localStorage.setItem('pos.locale', 'ar');
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'english' }));
    expect(window.localStorage.getItem('pos.locale')).toBe('en');
    expect(document.documentElement.dir).toBe('ltr');
    expect(shown('text')).toBe('Log out');

    window.localStorage.setItem('pos.locale', 'ar');
    const refuse = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    cleanupAndRender();
    fireEvent.click(screen.getByRole('button', { name: 'english' }));
    expect(shown('text')).toBe('Log out');
    refuse.mockRestore();
    await waitFor(() => expect(shown('phase')).toBe('ready'));
  });
});

function cleanupAndRender() {
  document.body.innerHTML = '';
  render(
    <AppProvider>
      <Probe />
    </AppProvider>,
  );
}

describe('AppProvider boot', () => {
  it.each<[string, Handlers['app/boot'], string]>([
    [
      'a device that is not set up',
      () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
      'needs-setup',
    ],
    [
      'a failure the host reports',
      () => ({ phase: 'error', identity: null, message: 'Backup failed: disk full', notices: [] }),
      'error Backup failed: disk full',
    ],
    [
      'a host that cannot answer',
      () => {
        throw new Error('migration 0003 failed');
      },
      'error migration 0003 failed',
    ],
  ])('ends in the right phase for %s', async (_, boot, expected) => {
    const host = installFakeHost({ ...HOST, 'app/boot': boot });
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    expect(shown('phase')).toBe('booting');
    await waitFor(() => expect(shown('phase')).toBe(expected));
    expect(host.callsOf('app/boot')).toHaveLength(1);
  });
});

describe('AppProvider session', () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('loads the store context with the new token and signs out through the host', async () => {
    const host = installFakeHost(HOST);
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    await signInOwner();
    expect(host.callsOf('setup/loadStoreContext')[0]?.token).toBe('tok-owner');
    fireEvent.click(screen.getByRole('button', { name: 'sign out' }));
    await waitFor(() => expect(shown('user')).toBe('nobody'));
    expect(host.callsOf('auth/logout').map((c) => c.token)).toEqual(['tok-owner']);
    await call('app/info', {});
    expect(host.calls.at(-1)?.token).toBeUndefined();
  });

  it('leaves nobody signed in when the store context cannot be read', async () => {
    const host = installFakeHost({
      ...HOST,
      'setup/loadStoreContext': () => {
        throw new HostFailure('TENANT_MISMATCH', 'Organization, store and device do not match');
      },
    });
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'sign in' }));
    await waitFor(() => expect(host.callsOf('setup/loadStoreContext')).toHaveLength(1));
    // The caller (the sign-in screen) gets the failure to show; nobody is signed in.
    await waitFor(() =>
      expect(shown('failure')).toBe('Organization, store and device do not match'),
    );
    expect(shown('user')).toBe('nobody');
    await call('app/info', {});
    expect(host.calls.at(-1)?.token).toBeUndefined();
  });

  it('locks after 15 minutes without a key or pointer press, without recording a sign-out', async () => {
    const host = installFakeHost(HOST);
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    await signInOwner();
    act(() => vi.advanceTimersByTime(10 * 60_000));
    fireEvent.keyDown(window, { key: 'a' });
    act(() => vi.advanceTimersByTime(INACTIVITY_LIMIT_MS - 60_000));
    expect(shown('user')).toBe('Karim Benali');
    act(() => vi.advanceTimersByTime(60_000 + INACTIVITY_CHECK_MS));
    expect(shown('user')).toBe('nobody');
    expect(host.callsOf('auth/logout')).toEqual([]);
  });

  it('drops the session when the host no longer knows its token', async () => {
    const host = installFakeHost(HOST);
    render(
      <AppProvider>
        <Probe />
      </AppProvider>,
    );
    await signInOwner();
    host.calls.length = 0;
    installFakeHost({
      ...HOST,
      'setup/loadStoreContext': () => {
        throw new HostFailure('UNAUTHENTICATED', 'Session expired; sign in again');
      },
    });
    fireEvent.click(screen.getByRole('button', { name: 'reload' }));
    await waitFor(() => expect(shown('user')).toBe('nobody'));
  });
});

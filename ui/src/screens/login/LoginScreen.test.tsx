import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from '../../App';
import type { DeviceUser } from '../../bridge/operations.generated';
import { HostFailure, installFakeHost, type Handlers } from '../../test/fakeHost';
import { DEVICE_USERS, OWNER_SIGN_IN, STORE_CONTEXT } from '../../test/fixtures';

function host(users: DeviceUser[], extra: Handlers = {}) {
  return installFakeHost({
    'app/boot': () => ({
      phase: 'ready',
      identity: { organizationId: 'org-1', storeId: 'store-1', deviceId: 'device-1' },
      message: null,
      notices: [],
    }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'auth/listDeviceUsers': () => users,
    'setup/loadStoreContext': () => STORE_CONTEXT,
    'register/getOpenSession': () => null,
    ...extra,
  });
}

function openLogin() {
  window.history.replaceState(null, '', '/login/');
  render(<App />);
}

const typePin = (digits: string) => {
  for (const d of digits) fireEvent.click(screen.getByRole('button', { name: d }));
};

describe('sign-in screen', () => {
  it('opens in password mode, without the PIN link, when no user has a PIN', async () => {
    host(DEVICE_USERS.map((u) => ({ ...u, hasPin: false })));
    openLogin();
    expect(await screen.findByLabelText(/E-mail/)).toBe(document.activeElement);
    expect(screen.getByRole('button', { name: 'Se connecter' })).toHaveProperty('disabled', true);
    expect(screen.queryByRole('button', { name: 'Connexion par PIN' })).toBeNull();
  });

  it('shows the catalogue text for a wrong PIN and clears the typed digits', async () => {
    const fake = host(DEVICE_USERS, {
      'auth/loginWithPin': () => {
        throw new HostFailure('INVALID_CREDENTIALS', 'Invalid credentials');
      },
    });
    openLogin();
    fireEvent.click(await screen.findByRole('button', { name: /Samia Haddad/ }));
    typePin('9999');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(await screen.findByRole('alert')).toHaveProperty(
      'textContent',
      'Identifiants incorrects.',
    );
    expect(screen.getByTestId('pin-display').textContent).toBe('PIN');
    expect(fake.callsOf('auth/loginWithPin')[0]?.args).toEqual({
      userId: 'user-cashier',
      pin: '9999',
    });
  });

  it('signs in with a PIN and lands on the selling page with the user’s name', async () => {
    host(DEVICE_USERS, { 'auth/loginWithPin': () => OWNER_SIGN_IN });
    openLogin();
    const first = await screen.findByRole('button', { name: /Karim Benali/ });
    expect(first.textContent).toContain('Propriétaire');
    // The keypad has the focus from the start; a digit before a profile says what to do.
    await waitFor(() => expect(document.activeElement?.getAttribute('role')).toBe('group'));
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: '7' });
    expect(screen.getByTestId('login-hint').textContent).toBe(
      'Choisissez d’abord votre profil, puis tapez votre PIN.',
    );
    expect(screen.getByTestId('pin-display').textContent).toBe('PIN');
    fireEvent.mouseDown(first);
    fireEvent.click(first);
    const keypad = screen.getByRole('group', { name: /Karim Benali/ });
    expect(document.activeElement).toBe(keypad);
    fireEvent.keyDown(keypad, { key: '1' });
    // Tapping the chosen profile again keeps the digit and the keypad's focus.
    fireEvent.mouseDown(first);
    fireEvent.click(first);
    expect(document.activeElement).toBe(keypad);
    for (const key of ['2', '3', '4']) fireEvent.keyDown(keypad, { key });
    expect(screen.getByTestId('pin-display').textContent).toBe('••••');
    fireEvent.keyDown(keypad, { key: 'Enter' });
    await waitFor(() => expect(window.location.pathname).toBe('/pos/'));
    expect(await screen.findByTestId('signed-in-user')).toHaveProperty(
      'textContent',
      'Karim Benali',
    );
    expect(screen.getByText('Épicerie El Baraka')).toBeTruthy();
  });

  it('preselects the one profile of a shop and keeps the keypad ready, its keys in Arabic', async () => {
    const only = DEVICE_USERS.slice(0, 1);
    window.localStorage.setItem('pos.locale', 'ar');
    try {
      host(only);
      openLogin();
      const keypad = await screen.findByRole('group', { name: new RegExp(only[0]?.name ?? '') });
      await waitFor(() => expect(document.activeElement).toBe(keypad));
      expect(
        screen.getByRole('button', { name: new RegExp(only[0]?.name ?? ''), pressed: true }),
      ).toBeTruthy();
      expect(screen.getByRole('button', { name: 'مسح' })).toBeTruthy();
      expect(screen.getByRole('button', { name: 'دخول' })).toBeTruthy();
      expect(screen.queryByRole('button', { name: 'OK' })).toBeNull();
    } finally {
      window.localStorage.removeItem('pos.locale');
    }
  });
});

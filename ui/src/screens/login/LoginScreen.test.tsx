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
    expect(document.activeElement).toBe(first);
    expect(first.textContent).toContain('Propriétaire');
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
});

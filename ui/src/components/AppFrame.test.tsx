import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { navigate } from '../app/router';
import { installSignedInHost } from '../test/signedInHost';
import { renderSignedIn } from '../test/signIn';

describe('navigation shell', () => {
  it('lands on the selling page, shows the groups and follows the register state', async () => {
    let open = false;
    const session = () => ({
      id: 'rs-1',
      organizationId: 'org-1',
      storeId: 'store-1',
      deviceId: 'device-1',
      status: 'OPEN',
      openedBy: 'user-owner',
      openedAt: 0,
      openingFloat: 0,
      closedBy: null,
      closedAt: null,
      expectedCash: null,
      countedCash: null,
      difference: null,
      note: null,
    });
    installSignedInHost({
      'register/getOpenSession': () => (open ? session() : null),
      'register/open': () => {
        open = true;
        return session();
      },
      'register/summary': () => ({
        opening: 0,
        cashSales: 0,
        refunds: 0,
        cashIn: 0,
        cashOut: 0,
        expected: 0,
      }),
    });
    await renderSignedIn('Karim Benali');
    expect(window.location.pathname).toBe('/pos/');
    const tab = within(screen.getByRole('navigation', { name: 'Aller à…' })).getByRole('link', {
      name: /Vente/,
    });
    expect(tab.getAttribute('aria-current')).toBe('page');
    expect(tab.getAttribute('title')).toBe('Alt+1');
    act(() => navigate('/register/'));
    expect(screen.getByTestId('register-state').textContent).toBe('● Caisse fermée');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    await waitFor(() =>
      expect(screen.getByTestId('register-state').textContent).toBe('● Caisse ouverte'),
    );
  });

  it('sends a typed address the session may not open, or that is no page, to its landing page', async () => {
    installSignedInHost();
    await renderSignedIn('Samia Haddad');
    act(() => {
      window.history.pushState(null, '', '/settings/');
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    await waitFor(() => expect(window.location.pathname).toBe('/pos/'));
  });

  it('opens the palette with Ctrl+K, narrows it by the typed text and closes with Escape', async () => {
    installSignedInHost();
    window.localStorage.setItem('pos.locale', 'en');
    await renderSignedIn('Samia Haddad');
    fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
    const input = await screen.findByRole('combobox', { name: 'Go to…' });
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: 'REG' } });
    await waitFor(() =>
      expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Register']),
    );
    fireEvent.change(input, { target: { value: 'zzz' } });
    await screen.findByText('No page matches');
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(window.location.pathname).toBe('/pos/');
  });

  it('goes to a group’s first page with Alt and its number, and ignores a number with no group', async () => {
    installSignedInHost();
    await renderSignedIn('Samia Haddad');
    act(() => {
      window.history.pushState(null, '', '/elsewhere/');
    });
    fireEvent.keyDown(window, { key: '&', code: 'Digit1', altKey: true });
    expect(window.location.pathname).toBe('/pos/');
    fireEvent.keyDown(window, { key: '5', code: 'Digit5', altKey: true });
    expect(window.location.pathname).toBe('/pos/');
  });
});

import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { InstallProgress } from '../../bridge/operations.generated';
import { OWNER_SIGN_IN } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { renderSignedIn } from '../../test/signIn';

const OFFER = {
  version: '9.9.9',
  currentVersion: '0.8.2',
  notes: 'Tickets plus rapides\nCorrections',
  date: '2027-01-01',
};

// The settings screen, where the version bar sits, over a host whose update answers the test
// chooses.
function hostWith(updates: Parameters<typeof installSignedInHost>[0]) {
  return installSignedInHost({
    'auth/loginWithPin': () => ({
      ...OWNER_SIGN_IN,
      session: {
        ...OWNER_SIGN_IN.session,
        permissions: [...OWNER_SIGN_IN.session.permissions, 'settings.manage'],
      },
    }),
    'loyalty/getSettings': () => ({
      enabled: false,
      amountPerPoint: 10000,
      pointValue: 100,
      minRedeem: 0,
    }),
    'updates/lastError': () => null,
    ...updates,
  });
}

const progress = (state: InstallProgress['state'], received: number, error: string | null = null) =>
  ({ state, version: '9.9.9', received, total: 1000, error }) satisfies InstallProgress;

describe('the version bar', () => {
  it('offers a newer version, installs it with its progress and shows a failure', async () => {
    let answer = progress('DOWNLOADING', 500);
    const host = hostWith({
      'updates/check': () => OFFER,
      'updates/install': () => progress('BACKING_UP', 0),
      'updates/progress': () => answer,
    });
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    fireEvent.click(await screen.findByRole('button', { name: 'Vérifier les mises à jour' }));
    fireEvent.click(await screen.findByRole('button', { name: /Mise à jour 9\.9\.9 → ⬆/ }));
    const dialog = screen.getByRole('dialog', { name: 'Mise à jour · 0.8.2 → 9.9.9' });
    expect(within(dialog).getByText(/Tickets plus rapides/).textContent).toBe(OFFER.notes);

    fireEvent.click(within(dialog).getByRole('button', { name: 'Installer et redémarrer' }));
    await within(dialog).findByText('50 %');
    expect(within(dialog).queryByRole('button', { name: 'Plus tard' })).toBeNull();
    expect(host.calls.find((c) => c.name === 'updates/install')?.args).toEqual({
      version: '9.9.9',
    });

    answer = progress('FAILED', 500, 'the signature does not match the downloaded file');
    await within(dialog).findByText('the signature does not match the downloaded file');
    expect(within(dialog).getByRole('button', { name: 'Plus tard' })).toBeTruthy();
  });

  it('tells why a check failed, and says up to date otherwise', async () => {
    let error: string | null = 'the release manifest is not valid JSON';
    hostWith({ 'updates/check': () => null, 'updates/lastError': () => error });
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    const check = await screen.findByRole('button', { name: 'Vérifier les mises à jour' });
    fireEvent.click(check);
    await waitFor(() =>
      expect(screen.getByTestId('update-check').textContent).toBe(
        '⚠ the release manifest is not valid JSON',
      ),
    );
    error = null;
    fireEvent.click(check);
    await waitFor(() => expect(screen.getByTestId('update-check').textContent).toBe('À jour'));
  });
});

import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StartupNotice } from '../bridge/operations.generated';
import { installFakeHost } from '../test/fakeHost';
import { AppProvider, STATUS_REFRESH_MS } from './AppProvider';
import { StartupNotices } from './StartupNotices';

const DAMAGED: StartupNotice = {
  kind: 'DATABASE_DAMAGED',
  message: "The shop's database is damaged (check: …)",
  path: '/home/shop/.local/share/com.quorvel.shops/pos.sqlite',
};

function hostAnswering(found: () => StartupNotice[]) {
  return installFakeHost({
    'app/boot': () => ({ phase: 'ready', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'app/notices': found,
  });
}

describe('StartupNotices', () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    localStorage.clear();
  });
  afterEach(() => vi.useRealTimers());

  it('shows a notice that the host finds after the first screen, with its file, until dismissed', async () => {
    let notices: StartupNotice[] = [];
    hostAnswering(() => notices);
    render(
      <AppProvider>
        <StartupNotices />
      </AppProvider>,
    );
    await act(async () => {});
    expect(screen.queryByRole('alert')).toBeNull();

    // The check beside the started program answers later: the next status reading shows it.
    notices = [DAMAGED];
    await act(async () => {
      await vi.advanceTimersByTimeAsync(STATUS_REFRESH_MS);
    });
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toContain('La base de données de la boutique est endommagée');
    expect(alert.textContent).toContain(DAMAGED.path);

    fireEvent.click(screen.getByRole('button', { name: 'Compris' }));
    expect(screen.queryByRole('alert')).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(STATUS_REFRESH_MS);
    });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type {
  CloseRegisterRequest,
  RegisterReport,
  RegisterSession,
  RegisterSummary,
} from '../../bridge/operations.generated';
import { installSignedInHost } from '../../test/signedInHost';
import { renderSignedIn } from '../../test/signIn';

const OPEN: RegisterSession = {
  id: 'rs-1',
  organizationId: 'org-1',
  storeId: 'store-1',
  deviceId: 'device-1',
  status: 'OPEN',
  openedBy: 'user-owner',
  openedAt: Date.UTC(2026, 2, 14, 7, 5),
  openingFloat: 500000,
  closedBy: null,
  closedAt: null,
  expectedCash: null,
  countedCash: null,
  difference: null,
  note: null,
};

const SUMMARY: RegisterSummary = {
  opening: 500000,
  cashSales: 120000,
  refunds: 10000,
  cashIn: 20000,
  cashOut: 5000,
  expected: 625000,
};

const REPORT: RegisterReport = {
  session: OPEN,
  deviceCode: 'P01',
  openedByName: 'Karim Benali',
  closedByName: null,
  summary: SUMMARY,
  salesCount: 1,
  salesTotal: 250000,
  cashTaken: 120000,
  cardTotal: 80000,
  creditTotal: 50000,
  returnsCount: 2,
  returnsTotal: 10000,
};

// A register the host keeps: opened, moved and closed as the screen asks.
function registerHost() {
  let session: RegisterSession | null = null;
  return installSignedInHost({
    'register/getOpenSession': () => session,
    'register/summary': () => SUMMARY,
    'register/report': () => REPORT,
    'receipts/printRegisterClosing': () => ({ ok: true, error: null, code: null }),
    'register/open': ({ openingFloat }) => {
      session = { ...OPEN, openingFloat };
      return session;
    },
    'register/cashMovement': () => null,
    'register/close': ({ countedCash }: CloseRegisterRequest) => {
      const closed = { ...OPEN, status: 'CLOSED', countedCash };
      session = null;
      return { session: closed, summary: SUMMARY, difference: countedCash - SUMMARY.expected };
    },
  });
}

describe('register screen', () => {
  it('opens with a float of 0 when the field is left empty', async () => {
    const host = registerHost();
    await renderSignedIn('Karim Benali', '/login/', '/register/');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    await screen.findByRole('heading', { name: '● Caisse ouverte' });
    expect(host.callsOf('register/open')[0]?.args).toEqual({ openingFloat: 0 });
    expect(host.callsOf('text/parseMoney')[0]?.args).toEqual({ text: '0', currency: 'DZD' });
  });

  it('refuses a float that is no amount, naming the field, and sends nothing', async () => {
    const host = registerHost();
    await renderSignedIn('Karim Benali', '/login/', '/register/');
    fireEvent.change(await screen.findByLabelText('Fond de caisse'), {
      target: { value: '12,345' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir la caisse' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Montant');
    expect(host.callsOf('register/open')).toEqual([]);
  });

  it('lets a cashier open and close but not move cash', async () => {
    registerHost();
    await renderSignedIn('Samia Haddad', '/login/', '/register/');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    await screen.findByRole('button', { name: 'Clôturer la caisse' });
    expect(screen.queryByRole('button', { name: 'Entrée d’espèces' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Sortie d’espèces' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Ouvrir le tiroir' })).toBeTruthy();
  });

  it('records cash in only with an amount above 0 and a reason', async () => {
    const host = registerHost();
    await renderSignedIn('Karim Benali', '/login/', '/register/');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Entrée d’espèces' }));
    const dialog = screen.getByRole('dialog', { name: 'Entrée d’espèces' });
    const confirm = within(dialog).getByRole('button', { name: 'Confirmer' });
    fireEvent.change(within(dialog).getByLabelText(/Montant/), { target: { value: '200' } });
    await waitFor(() => expect(host.callsOf('text/parseMoney').length).toBeGreaterThan(1));
    expect(confirm).toHaveProperty('disabled', true);
    fireEvent.change(within(dialog).getByLabelText(/Motif/), { target: { value: 'Monnaie' } });
    await waitFor(() => expect(confirm).toHaveProperty('disabled', false));
    fireEvent.click(confirm);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(host.callsOf('register/cashMovement')[0]?.args).toEqual({
      type: 'CASH_IN',
      amount: 20000,
      reason: 'Monnaie',
    });
  });

  it.each<[string, string, string]>([
    ['exactly the expected cash', '6250', 'register-check--ok'],
    ['less than expected', '6200', 'register-check--off'],
  ])('closing on %s shows the difference in its colour', async (_, counted, tone) => {
    registerHost();
    await renderSignedIn('Karim Benali', '/login/', '/register/');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Clôturer la caisse' }));
    const dialog = screen.getByRole('dialog', { name: 'Clôturer la caisse' });
    fireEvent.change(within(dialog).getByLabelText(/Espèces comptées/), {
      target: { value: counted },
    });
    const check = await within(dialog).findByTestId('closing-check');
    expect(check.className).toContain(tone);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Clôturer la caisse' }));
    await screen.findByRole('heading', { name: 'Caisse clôturée' });
    const difference = screen.getByTestId('closing-difference').textContent;
    expect(difference).toBe(counted === '6250' ? '0,00\u00a0DA' : '-50,00\u00a0DA');
    expect(await screen.findByLabelText('Fond de caisse')).toBeTruthy();
  });

  it('Enter in the count closes; the closing shows the takings by tender and prints its slip', async () => {
    const host = registerHost();
    await renderSignedIn('Karim Benali', '/login/', '/register/');
    fireEvent.click(await screen.findByRole('button', { name: 'Ouvrir la caisse' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Clôturer la caisse' }));
    const dialog = screen.getByRole('dialog', { name: 'Clôturer la caisse' });
    const count = within(dialog).getByLabelText(/Espèces comptées/);
    fireEvent.change(count, { target: { value: '6250' } });
    fireEvent.keyDown(count, { key: 'Enter' });
    const closed = await screen.findByTestId('register-closed');
    expect(host.callsOf('register/close')[0]?.args).toEqual({ countedCash: 625000, note: null });
    // The figures keep the focus: the opening field below does not take it.
    await waitFor(() => expect(document.activeElement).toBe(closed));
    const figure = (id: string) => within(closed).getByTestId(id).textContent;
    expect(within(closed).getByText(/Total des ventes · 1 vente$/)).toBeTruthy();
    expect(within(closed).getByText(/Remboursements · 2 retours$/)).toBeTruthy();
    expect(figure('report-card')).toBe('800,00\u00a0DA');
    expect(figure('report-credit')).toBe('500,00\u00a0DA');
    fireEvent.click(within(closed).getByRole('button', { name: 'Imprimer le ticket de clôture' }));
    await screen.findByText('Ticket imprimé');
    expect(host.callsOf('receipts/printRegisterClosing')[0]?.args).toEqual({
      registerSessionId: 'rs-1',
    });
  });
});

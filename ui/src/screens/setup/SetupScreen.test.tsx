import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from '../../App';
import type { SetupRequest } from '../../bridge/operations.generated';
import { HostFailure, installFakeHost, type Handlers } from '../../test/fakeHost';

function host(extra: Handlers = {}) {
  return installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'auth/listDeviceUsers': () => [],
    'setup/check': () => [],
    ...extra,
  });
}

function fill(label: RegExp, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

describe('setup screen', () => {
  it('is where a device without identity lands, and refuses an incomplete form', async () => {
    const fake = host({
      // In the host's order of checks, which is not the form's.
      'setup/check': () => [
        { field: 'password', rule: 'TOO_SHORT', message: 'Password must be at least 8 characters' },
        { field: 'email', rule: 'REQUIRED', message: 'Invalid e-mail address' },
        { field: 'ownerName', rule: 'REQUIRED', message: 'Owner name is required' },
      ],
    });
    render(<App />);
    await waitFor(() => expect(window.location.pathname).toBe('/setup/'));
    const business = await screen.findByLabelText(/Nom du commerce/);
    expect(document.activeElement).toBe(business);
    fill(/Nom du commerce/, 'Épicerie El Baraka');
    fireEvent.click(screen.getByRole('button', { name: 'Créer le commerce' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Corrigez les champs signalés ci-dessous.',
    );
    // Every problem at once, beside its field; the topmost of them takes the focus.
    const owner = screen.getByLabelText(/Votre nom/);
    await waitFor(() => expect(document.activeElement).toBe(owner));
    expect(owner.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getAllByText('Champ obligatoire')).toHaveLength(2);
    expect(screen.getByText('Au moins 8 caractères')).toBeTruthy();
    expect(screen.getByLabelText(/Nom du commerce/).getAttribute('aria-invalid')).toBeNull();
    expect(fake.callsOf('setup/createBusiness')).toEqual([]);
  });

  it('creates the business in the interface language and goes to sign-in', async () => {
    window.localStorage.setItem('pos.locale', 'ar');
    const fake = host({
      'setup/createBusiness': () => ({
        organizationId: 'org-1',
        storeId: 'store-1',
        deviceId: 'device-1',
      }),
    });
    render(<App />);
    await screen.findByLabelText(/اسم المؤسسة/);
    fill(/اسم المؤسسة/, 'بقالة البركة');
    fill(/^اسمك/, 'كريم');
    fill(/البريد الإلكتروني/, 'karim@elbaraka.dz');
    fill(/^كلمة المرور/, 'motdepasse');
    fireEvent.click(screen.getByRole('button', { name: 'إنشاء المؤسسة' }));
    await waitFor(() => expect(window.location.pathname).toBe('/login/'));
    const request = fake.callsOf('setup/createBusiness')[0]?.args as SetupRequest;
    expect(request.business).toMatchObject({ name: 'بقالة البركة', locale: 'ar' });
    expect(request.store).toMatchObject({ name: 'بقالة البركة', code: 'MAG1' });
  });

  it('loads the demonstration business, says its sign-ins, then goes to sign-in, or shows why it could not', async () => {
    let attempts = 0;
    const fake = host({
      'setup/seedDemo': () => {
        attempts += 1;
        if (attempts === 1) throw new HostFailure('DUPLICATE', 'Device already set up');
        return [
          {
            name: 'Lina Bouzid',
            role: 'CASHIER',
            email: 'caisse@demo.quorvel.dz',
            password: 'demo2024',
            pin: '5678',
          },
        ];
      },
    });
    render(<App />);
    const demo = await screen.findByRole('button', {
      name: 'Charger des données de démonstration',
    });
    fireEvent.click(demo);
    await waitFor(() =>
      expect(screen.getByRole('alert').textContent).toBe('Existe déjà. (Device already set up)'),
    );
    expect(window.location.pathname).toBe('/setup/');
    fireEvent.click(demo);
    const accounts = await screen.findByTestId('demo-accounts');
    expect(accounts.textContent).toContain('Lina Bouzid');
    expect(accounts.textContent).toContain('Caissier');
    expect(accounts.textContent).toContain('5678');
    expect(accounts.textContent).toContain('caisse@demo.quorvel.dz');
    expect(accounts.textContent).toContain('demo2024');
    expect(window.location.pathname).toBe('/setup/');
    fireEvent.click(screen.getByRole('button', { name: 'Continuer vers la connexion' }));
    await waitFor(() => expect(window.location.pathname).toBe('/login/'));
    expect(fake.callsOf('setup/seedDemo')).toHaveLength(2);
  });

  it('refuses a code longer than 8 characters as it is typed, keeping what was typed', async () => {
    host();
    render(<App />);
    const code = await screen.findByLabelText(/Code magasin/);
    fireEvent.change(code, { target: { value: 'ALGER-CENTRE-1' } });
    expect(code).toHaveProperty('value', 'ALGER-CENTRE-1');
    expect(code.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText('8 caractères au plus')).toBeTruthy();
  });

  it('names this till in the interface language until it is typed over', async () => {
    host();
    render(<App />);
    const name = await screen.findByLabelText(/Nom de ce poste/);
    expect(name).toHaveProperty('value', 'Caisse 1');
    fireEvent.click(screen.getByRole('button', { name: 'ع' }));
    await waitFor(() => expect(name).toHaveProperty('value', 'الصندوق 1'));
  });

  it('takes only digits in the PIN field and shows them on request', async () => {
    host();
    render(<App />);
    const pin = await screen.findByLabelText(/Code PIN/);
    fireEvent.change(pin, { target: { value: '12a3 4' } });
    expect(pin).toHaveProperty('value', '1234');
    expect(pin.getAttribute('type')).toBe('password');
    fireEvent.click(screen.getByRole('button', { name: 'Afficher le PIN' }));
    expect(pin.getAttribute('type')).toBe('text');
  });

  it('shows the host’s refusal in the banner and beside its field, keeping the values', async () => {
    host({
      'setup/createBusiness': () => {
        throw new HostFailure('VALIDATION', 'Invalid e-mail address', { field: 'email' });
      },
    });
    render(<App />);
    await screen.findByLabelText(/Nom du commerce/);
    fill(/Nom du commerce/, 'Baraka');
    fill(/Votre nom/, 'Karim');
    fill(/E-mail/, 'karim@');
    fill(/^Mot de passe/, 'motdepasse');
    fireEvent.click(screen.getByRole('button', { name: 'Créer le commerce' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Vérifiez les informations saisies. (Invalid e-mail address)',
    );
    expect(screen.getByLabelText(/E-mail/)).toHaveProperty('value', 'karim@');
    expect(screen.getByLabelText(/E-mail/).getAttribute('aria-invalid')).toBe('true');
    expect(
      screen.getAllByText('Vérifiez les informations saisies. (Invalid e-mail address)'),
    ).toHaveLength(2);
  });
});

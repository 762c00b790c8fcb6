import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import {
  PERMISSIONS,
  type Permission,
  type StoreItem,
  type UserItem,
} from '../../bridge/operations.generated';
import { HostFailure } from '../../test/fakeHost';
import { OWNER_SESSION, STORE_CONTEXT } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { renderSignedIn } from '../../test/signIn';
import { keyGroups, loyaltyExample } from './settingsTabs';

const MANAGER_PERMISSIONS = PERMISSIONS.filter(
  (p) => !['user.manage', 'subscription.manage', 'store.manage'].includes(p),
);

const STORES: StoreItem[] = [
  {
    id: 'store-1',
    code: 'ALG1',
    name: 'Alger Centre',
    address: null,
    phone: null,
    active: true,
    isCurrent: true,
  },
  {
    id: 'store-2',
    code: 'ORN1',
    name: 'Oran',
    address: null,
    phone: null,
    active: true,
    isCurrent: false,
  },
];

const USERS: UserItem[] = [
  {
    id: 'user-owner',
    name: 'Karim Benali',
    email: 'karim@example.dz',
    role: 'OWNER',
    active: true,
    hasPin: true,
    grants: [],
    revokes: [],
    storeIds: [],
  },
];

function settingsHost(permissions: readonly Permission[], role = 'OWNER') {
  const session = { ...OWNER_SESSION, role, permissions: [...permissions] };
  return installSignedInHost({
    'auth/loginWithPin': () => ({ token: 'tok-owner', session }),
    'loyalty/getSettings': () => ({
      enabled: true,
      amountPerPoint: 10000,
      pointValue: 100,
      minRedeem: 0,
    }),
    'admin/updateOrganization': () => null,
    'admin/updateStore': () => null,
    'admin/listUsers': () => USERS,
    'stores/list': () => STORES,
    'auth/createUser': () => 'user-new',
    'admin/updateUser': () => null,
    'admin/showRecoveryKey': ({ password }) => {
      if (password !== 'mot-de-passe') {
        throw new HostFailure('INVALID_CREDENTIALS', 'Invalid credentials');
      }
      return '0123456789abcdef'.repeat(4);
    },
  });
}

afterEach(() => window.history.replaceState(null, '', '/'));

describe('settings screen', () => {
  it('shows a manager the business and stores tabs only, also when the address asks for users', async () => {
    settingsHost(MANAGER_PERMISSIONS, 'MANAGER');
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    window.history.replaceState(null, '', '/settings/?tab=users');
    const tabs = await screen.findAllByRole('tab');
    expect(tabs.map((t) => t.textContent)).toEqual(['Commerce & magasin', 'Magasins']);
    expect(tabs[0]?.getAttribute('aria-selected')).toBe('true');
    // Keys move between the tabs.
    fireEvent.keyDown(tabs[0]!, { key: 'ArrowRight' });
    expect(screen.getByRole('tab', { name: 'Magasins' }).getAttribute('aria-selected')).toBe(
      'true',
    );
    expect(await screen.findByText('ALG1')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '+ Nouveau magasin' })).toBeNull();
  });

  it('saves the business, then the store, a cleared text as none, and reloads the context', async () => {
    const host = settingsHost(PERMISSIONS);
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    const footer = await screen.findByLabelText('Pied du ticket');
    fireEvent.change(footer, { target: { value: '  Saha !  ' } });
    fireEvent.change(screen.getByLabelText('Raison sociale'), { target: { value: '   ' } });
    fireEvent.click(screen.getAllByRole('button', { name: 'Enregistrer' })[0]!);
    await screen.findByText('Enregistré');
    expect(host.callsOf('admin/updateOrganization')[0]?.args).toMatchObject({
      name: STORE_CONTEXT.organization.name,
      legalName: null,
    });
    expect(host.callsOf('admin/updateStore')[0]?.args).toMatchObject({
      receiptFooter: 'Saha !',
      requireOpenRegister: true,
    });
    // Once at sign-in, once after saving.
    expect(host.callsOf('setup/loadStoreContext').length).toBe(2);
  });

  it('asks the password again before the recovery key, and shows it in groups of eight', async () => {
    settingsHost(PERMISSIONS);
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    fireEvent.click(await screen.findByRole('button', { name: 'Afficher la clé de récupération' }));
    const password = screen.getByLabelText(/mot de passe pour voir la clé/);
    fireEvent.change(password, { target: { value: 'devine' } });
    fireEvent.submit(password.closest('form')!);
    expect((await screen.findByText('Identifiants incorrects.')).textContent).toBeTruthy();
    expect(screen.queryByTestId('recovery-key')).toBeNull();
    fireEvent.change(password, { target: { value: 'mot-de-passe' } });
    fireEvent.submit(password.closest('form')!);
    const key = await screen.findByTestId('recovery-key');
    expect(key.textContent).toBe('0123456789abcdef'.repeat(4).match(/.{8}/g)!.join(''));
    expect(key.children.length).toBe(8);
    expect(screen.getByText(/sur papier/)).toBeTruthy();
  });

  it('creates a cashier with a PIN of digits only, restricted to one store', async () => {
    const host = settingsHost(PERMISSIONS);
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    fireEvent.click(await screen.findByRole('tab', { name: 'Utilisateurs' }));
    fireEvent.click(await screen.findByRole('button', { name: '+ Nouvel utilisateur' }));
    const dialog = screen.getByRole('dialog', { name: 'Nouvel utilisateur' });
    const save = within(dialog).getByRole('button', { name: 'Enregistrer' });
    fireEvent.change(within(dialog).getByLabelText(/^Nom/), { target: { value: 'Lina' } });
    fireEvent.change(within(dialog).getByLabelText(/^E-mail/), {
      target: { value: 'lina@example.dz' },
    });
    fireEvent.change(within(dialog).getByLabelText(/^Mot de passe/), {
      target: { value: 'court' },
    });
    expect((save as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/^Mot de passe/), {
      target: { value: 'caisse-2026' },
    });
    const pin = within(dialog).getByLabelText(/^Code PIN/);
    fireEvent.change(pin, { target: { value: '12a34' } });
    expect((pin as HTMLInputElement).value).toBe('1234');
    fireEvent.click(within(dialog).getByRole('checkbox', { name: /ALG1/ }));
    fireEvent.click(save);
    await waitFor(() => expect(host.callsOf('auth/createUser').length).toBe(1));
    expect(host.callsOf('auth/createUser')[0]?.args).toEqual({
      name: 'Lina',
      email: 'lina@example.dz',
      password: 'caisse-2026',
      role: 'CASHIER',
      pin: '1234',
      storeIds: ['store-1'],
      grants: [],
      revokes: [],
    });
  });
});

describe('editing oneself', () => {
  it('keeps role and active out of the change and asks the current password for a new one', async () => {
    const host = settingsHost(PERMISSIONS);
    await renderSignedIn('Karim Benali', '/login/', '/settings/');
    fireEvent.click(await screen.findByRole('tab', { name: 'Utilisateurs' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Modifier' }));
    const dialog = screen.getByRole('dialog', { name: 'Karim Benali' });
    expect((within(dialog).getByLabelText('Rôle') as HTMLSelectElement).disabled).toBe(true);
    expect(within(dialog).queryByRole('checkbox', { name: 'Actif' })).toBeNull();
    fireEvent.change(within(dialog).getByLabelText(/^Nouveau mot de passe/), {
      target: { value: 'nouveau-2027' },
    });
    const save = within(dialog).getByRole('button', { name: 'Enregistrer' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(within(dialog).getByLabelText(/^Mot de passe actuel/), {
      target: { value: 'ancien-2026' },
    });
    fireEvent.click(save);
    await waitFor(() => expect(host.callsOf('admin/updateUser').length).toBe(1));
    expect(host.callsOf('admin/updateUser')[0]?.args).toEqual({
      userId: 'user-owner',
      changes: {
        name: 'Karim Benali',
        email: 'karim@example.dz',
        password: 'nouveau-2027',
        currentPassword: 'ancien-2026',
      },
    });
  });
});

describe('settings rules', () => {
  it('works the loyalty example and groups the key', () => {
    expect(loyaltyExample(500000, 10000, 100)).toEqual({ points: 50, worth: 5000 });
    expect(loyaltyExample(500000, 0, 100)).toEqual({ points: 0, worth: 0 });
    expect(keyGroups('a'.repeat(64))).toHaveLength(8);
  });
});

import { act, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { navigateHref } from '../../app/router';
import type { Permission } from '../../bridge/operations.generated';
import { aProduct } from '../../test/builders';
import { OWNER_SESSION, OWNER_SIGN_IN } from '../../test/fixtures';
import { installSignedInHost } from '../../test/signedInHost';
import { renderSignedIn } from '../../test/signIn';

const ROWS = [
  aProduct({ id: 'p-milk', name: 'Lait', purchasePrice: 8000, sellingPrice: 10000 }),
  aProduct({ id: 'p-free', name: 'Offert', sellingPrice: 0 }),
  aProduct({ id: 'p-olive', name: 'Olives', unit: 'KG', stock: 1500 }),
];

function host(permissions: Permission[]) {
  return installSignedInHost({
    'auth/loginWithPin': () => ({
      ...OWNER_SIGN_IN,
      session: { ...OWNER_SESSION, permissions: [...OWNER_SESSION.permissions, ...permissions] },
    }),
    'products/list': () => ({ rows: ROWS, next: null }),
    'products/listCategories': () => [],
  });
}

async function openProducts(code: string) {
  await renderSignedIn(OWNER_SESSION.userName);
  act(() => navigateHref(`/products/?new=${code}`));
  await screen.findAllByTestId('product-row');
}

const rowText = (name: string) =>
  screen.getAllByTestId('product-row').find((r) => r.textContent?.includes(name))?.textContent;

describe('products screen', () => {
  it('opens the new-product form with the code a manager was sent, and shows margins and units', async () => {
    host(['product.view', 'product.manage']);
    await openProducts('6130000000015');
    const form = await screen.findByRole('dialog', { name: 'Nouveau produit' });
    expect(within(form).getByLabelText('Code-barres')).toHaveProperty('value', '6130000000015');
    expect(rowText('Lait')).toContain('20 %');
    expect(rowText('Offert')).toContain('0 %');
    expect(rowText('Olives')).toMatch(/1,5\s?kg/);
  });

  it('does not open the form for a user who may not manage products', async () => {
    host(['product.view']);
    await openProducts('6130000000015');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.queryByTestId('new-product')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Modifier' })).toBeNull();
  });
});

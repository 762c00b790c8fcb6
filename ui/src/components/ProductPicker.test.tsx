import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../app/AppProvider';
import { installFakeHost } from '../test/fakeHost';
import { aProduct } from '../test/builders';
import { ProductPicker } from './ProductPicker';

const COLA = aProduct({ id: 'p-cola', name: 'Coca-Cola 33cl', barcode: '6130000000015' });
const COCO = aProduct({ id: 'p-coco', name: 'Cocotte' });

function host(found: typeof COLA | null = null) {
  return installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'products/search': () => [COCO, COLA],
    'products/findByCode': ({ code }) => (code === found?.barcode ? found : null),
  });
}

function renderPicker(onPick = vi.fn(), onCreate?: (text: string) => void) {
  render(
    <AppProvider>
      <ProductPicker onPick={onPick} onCreate={onCreate} data-testid="picker" />
    </AppProvider>,
  );
  return { onPick, field: () => screen.getByTestId('picker') as HTMLInputElement };
}

describe('product picker', () => {
  it('chooses a scanned code on Enter even while the list shows other products', async () => {
    const calls = host(COLA);
    const { onPick, field } = renderPicker();
    fireEvent.change(field(), { target: { value: 'co' } });
    await screen.findByRole('option', { name: /Cocotte/ });
    fireEvent.change(field(), { target: { value: COLA.barcode } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(onPick).toHaveBeenCalledWith(COLA));
    expect(field().value).toBe('');
    expect(document.activeElement).toBe(field());
    expect(calls.callsOf('products/search')[0]?.args).toEqual({
      term: 'co',
      options: { limit: 8 },
    });
  });

  it('moves the highlight with the arrows, chooses it, and offers to create from the text', async () => {
    host();
    const onCreate = vi.fn();
    const { onPick, field } = renderPicker(vi.fn(), onCreate);
    fireEvent.change(field(), { target: { value: 'coc' } });
    await screen.findByRole('option', { name: /Cocotte/ });
    screen.getByRole('option', { name: '+ Créer le produit « coc »' });
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(onPick).toHaveBeenCalledWith(COLA));

    // One character lists nothing; an unknown text goes to the create handler.
    fireEvent.change(field(), { target: { value: 'c' } });
    expect(screen.queryByRole('listbox')).toBeNull();
    installFakeHost({
      'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
      'products/search': () => [],
      'products/findByCode': () => null,
    });
    fireEvent.change(field(), { target: { value: 'Zebra' } });
    await act(() => new Promise((r) => setTimeout(r, 200)));
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(onCreate).toHaveBeenCalledWith('Zebra'));
  });
});

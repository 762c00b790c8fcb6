import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AppProvider } from '../app/AppProvider';
import { installFakeHost } from '../test/fakeHost';
import { aProduct } from '../test/builders';
import { copiesOf, LabelBatchDialog, labelLineOf } from './LabelBatchDialog';

const EAN = aProduct({ id: 'p-ean', name: 'Lait', barcode: '6130000000015', sellingPrice: 11000 });
const PLAIN = aProduct({ id: 'p-plain', name: 'Pain', sku: 'PAI-01-00001' });

function host() {
  return installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
    'hardware/getProfile': () => ({
      labelPrinter: null,
      receiptPrinter: null,
      scanner: { prefix: '', suffix: '', maxInterKeyMs: 30, minLength: 4 },
      cashDrawer: { enabled: false },
    }),
    'hardware/printLabels': () => ({
      ok: true,
      printerName: 'sheet',
      durationMs: 3,
      code: null,
      error: null,
    }),
    'products/search': () => [],
    'products/findByCode': ({ code }) => (code === EAN.barcode ? EAN : null),
  });
}

const printButton = () => screen.getByTestId('labels-print') as HTMLButtonElement;

describe('label batch dialog', () => {
  it('prints the lines with copies, names a product without barcode by its SKU, warns without a label printer', async () => {
    const calls = host();
    render(
      <AppProvider>
        <LabelBatchDialog initial={[labelLineOf(EAN, 2), labelLineOf(PLAIN)]} onClose={() => {}} />
      </AppProvider>,
    );
    screen.getByText('PAI-01-00001 (Code 128)');
    await screen.findByText(/Aucune imprimante d’étiquettes n’est configurée/);
    expect(printButton().textContent).toContain('(3)');
    // A scanned product already listed gets one more copy.
    const picker = screen.getByPlaceholderText(/Ajouter un produit aux étiquettes/);
    fireEvent.change(picker, { target: { value: EAN.barcode } });
    fireEvent.keyDown(picker, { key: 'Enter' });
    await waitFor(() => expect(printButton().textContent).toContain('(4)'));
    fireEvent.change(screen.getByLabelText('Copies Pain'), { target: { value: '0' } });
    fireEvent.click(printButton());
    await screen.findByText(/✓ 3/);
    expect(calls.callsOf('hardware/printLabels')[0]?.args).toEqual({
      items: [{ productId: 'p-ean', copies: 3 }],
    });
  });

  it('disables printing at no copies and asks before 10,000 copies', async () => {
    const calls = host();
    const lines = Array.from({ length: 11 }, (_, i) =>
      labelLineOf(aProduct({ id: `p-${i}`, name: `Article ${i}` }), 999),
    );
    render(
      <AppProvider>
        <LabelBatchDialog initial={lines} onClose={() => {}} />
      </AppProvider>,
    );
    expect(printButton().textContent).toContain('(10989)');
    fireEvent.click(printButton());
    await screen.findByText(/autant d’étiquettes/);
    expect(calls.callsOf('hardware/printLabels')).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer' }));
    await waitFor(() => expect(calls.callsOf('hardware/printLabels')).toHaveLength(1));

    for (const field of screen.getAllByLabelText(/^Copies/)) {
      fireEvent.change(field, { target: { value: '' } });
    }
    expect(printButton().disabled).toBe(true);
  });

  it('reads copies as digits only, bounded to 999', () => {
    expect([copiesOf('12'), copiesOf('1a2'), copiesOf(''), copiesOf('5000')]).toEqual([
      12, 12, 0, 999,
    ]);
  });
});

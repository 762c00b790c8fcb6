import { describe, expect, it } from 'vitest';
import type {
  HardwareProfile,
  PrinterInfo,
  ReceiptPrinterSettings,
} from '../../bridge/operations.generated';
import { DEFAULT_SCANNER } from '../../scanner/scannerSettings';
import {
  numberOr,
  receiptPrinterName,
  saveProblem,
  withAddress,
  withProtocol,
} from './hardwareForm';

const PRINTER: ReceiptPrinterSettings = {
  name: '',
  connection: 'WINDOWS_RAW',
  protocol: 'ESC_POS',
  host: null,
  port: 9100,
  paperWidth: 80,
  codePage: 16,
  cutPaper: true,
  openDrawerOnCash: true,
  printBarcode: true,
  printQr: false,
  autoPrint: true,
  graphics: null,
};

const queue = (name: string): PrinterInfo => ({
  name,
  isDefault: false,
  port: null,
  driver: null,
  status: 'READY',
});

const profile = (
  receiptPrinter: ReceiptPrinterSettings | null,
  drawer = false,
): HardwareProfile => ({
  receiptPrinter,
  labelPrinter: null,
  scanner: { ...DEFAULT_SCANNER },
  cashDrawer: { enabled: drawer },
});

describe('the receipt printer of the working profile', () => {
  it('takes the first printer that prints on paper when it has no name', () => {
    const printers = ['Microsoft Print to PDF', 'Fax', 'POS-80', 'Bureau'].map(queue);
    expect(receiptPrinterName('', printers)).toBe('POS-80');
    expect(receiptPrinterName('Caisse', printers)).toBe('Caisse');
    expect(receiptPrinterName('', [queue('cups-PDF')])).toBe('');
  });

  it('moves between protocols without landing on the network', () => {
    const network = { ...PRINTER, connection: 'NETWORK' as const, host: '10.0.0.9' };
    const driver = withProtocol(network, 'DRIVER');
    expect(driver.connection).toBe('WINDOWS_DRIVER');
    expect(withProtocol(driver, 'ESC_POS').connection).toBe('WINDOWS_RAW');
    expect(withProtocol(network, 'ESC_POS').connection).toBe('NETWORK');
  });

  it('is named by the address typed while it has no name', () => {
    const typed = [...'192.168.1.50'].reduce(
      (settings, _, i, keys) => withAddress(settings, keys.slice(0, i + 1).join('')),
      PRINTER,
    );
    expect(typed.name).toBe('192.168.1.50');
    expect(withAddress({ ...PRINTER, name: 'Comptoir' }, '192.168.1.51').name).toBe('Comptoir');
  });

  it('reads a port that is no number as the default', () => {
    expect(numberOr(' 9101 ', 9100)).toBe(9101);
    expect(numberOr('91a', 9100)).toBe(9100);
    expect(numberOr('', 9100)).toBe(9100);
  });
});

describe('saving the working profile', () => {
  it.each([
    [profile({ ...PRINTER, connection: 'NETWORK', host: '  ' }), 'receiptAddress'],
    [profile({ ...PRINTER, name: ' ' }), 'selectPrinter'],
    [profile({ ...PRINTER, name: 'POS', protocol: 'DRIVER' }, true), 'drawerNeedsEscpos'],
    [profile(null, true), 'drawerNeedsEscpos'],
    [profile({ ...PRINTER, connection: 'NETWORK', host: '10.0.0.9' }, true), null],
    [profile(null), null],
  ])('%#: %j refused with %s', (working, problem) => {
    expect(saveProblem(working)).toBe(problem);
  });
});

// The hardware screen's working copy: how each choice on the screen changes the profile, and
// the checks a profile must pass before it is saved. Plain functions over the host's records.
import type {
  HardwareProfile,
  LabelPrinterPreset,
  LabelPrinterSettings,
  PrinterInfo,
  ReceiptPrinterSettings,
  ReceiptProtocol,
} from '../../bridge/operations.generated';
import type { MessageKey } from '../../i18n/messages';

export const DEFAULT_PORT = 9100;

// Printers that only make files or faxes are never picked for receipts by themselves.
const NOT_A_RECEIPT_PRINTER = /pdf|xps|onenote|fax/i;

// The name a receipt printer takes when it is turned on: its own, else the first listed
// printer that prints on paper, else none.
export function receiptPrinterName(current: string, printers: readonly PrinterInfo[]): string {
  if (current !== '') return current;
  return printers.find((p) => !NOT_A_RECEIPT_PRINTER.test(p.name))?.name ?? '';
}

export function withReceiptPrinter(
  profile: HardwareProfile,
  settings: ReceiptPrinterSettings,
  printers: readonly PrinterInfo[],
): HardwareProfile {
  return {
    ...profile,
    receiptPrinter: { ...settings, name: receiptPrinterName(settings.name, printers) },
  };
}

// The driver renders only through the queue; going back to ESC/POS from the driver lands on
// the queue in raw mode (the network address may be gone).
export function withProtocol(
  settings: ReceiptPrinterSettings,
  protocol: ReceiptProtocol,
): ReceiptPrinterSettings {
  if (protocol === 'DRIVER') return { ...settings, protocol, connection: 'WINDOWS_DRIVER' };
  const connection = settings.connection === 'WINDOWS_DRIVER' ? 'WINDOWS_RAW' : settings.connection;
  return { ...settings, protocol, connection };
}

// Typing the address of a network printer also names it while it has no name of its own: a
// name that was only the address so far follows the address as it is typed.
export function withAddress<S extends ReceiptPrinterSettings | LabelPrinterSettings>(
  settings: S,
  address: string,
): S {
  const namedByAddress = settings.name === '' || settings.name === (settings.host ?? '');
  return { ...settings, host: address, name: namedByAddress ? address : settings.name };
}

// A whole number typed in a field, or the fallback when it is none.
export function numberOr(text: string, fallback: number): number {
  const trimmed = text.trim();
  return /^\d+$/.test(trimmed) ? Number(trimmed) : fallback;
}

export function decimalOr(text: string, fallback: number): number {
  const value = Number(text.trim().replace(',', '.'));
  return text.trim() !== '' && Number.isFinite(value) ? value : fallback;
}

// Whether the queue's driver only passes text through (ESC/POS is what such a printer needs).
export function isGenericDriver(printer: PrinterInfo | undefined): boolean {
  return /generic|text only/i.test(printer?.driver ?? '');
}

export function applyPreset(
  settings: LabelPrinterSettings,
  preset: LabelPrinterPreset,
): LabelPrinterSettings {
  return {
    ...settings,
    language: preset.language,
    connection: preset.connection,
    dotsPerMm: preset.dotsPerMm ?? settings.dotsPerMm,
    widthMm: preset.widthMm ?? settings.widthMm,
    heightMm: preset.heightMm ?? settings.heightMm,
    gapMm: preset.gapMm ?? settings.gapMm,
    marginMm: preset.marginMm ?? settings.marginMm,
    barcodeHeightMm: preset.barcodeHeightMm ?? settings.barcodeHeightMm,
  };
}

// The first reason the profile cannot be saved, or null: a network printer without address,
// another one without queue, a drawer without an ESC/POS printer to kick it.
export type SaveProblem =
  'receiptAddress' | Extract<MessageKey, 'selectPrinter' | 'drawerNeedsEscpos'>;

export function saveProblem(profile: HardwareProfile): SaveProblem | null {
  const printer = profile.receiptPrinter;
  if (printer?.connection === 'NETWORK' && (printer.host ?? '').trim() === '') {
    return 'receiptAddress';
  }
  if (printer && printer.connection !== 'NETWORK' && printer.name.trim() === '') {
    return 'selectPrinter';
  }
  if (profile.cashDrawer.enabled && printer?.protocol !== 'ESC_POS') return 'drawerNeedsEscpos';
  return null;
}

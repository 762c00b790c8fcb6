// Scanner settings: how a keyboard-emulating barcode scanner is told apart from typing, and the
// defaults a device uses until its hardware profile says otherwise.

// The key that ends a scan; with 'NONE' a pause ends it (Enter still does).
export type ScannerSuffix = 'ENTER' | 'TAB' | 'NONE';

export interface ScannerSettings {
  // Longest pause, in milliseconds, between two key presses of one scan.
  maxInterKeyMs: number;
  // Fewest characters, the prefix included, that make a scan.
  minLength: number;
  // Characters the scanner sends before each code; removed once when present.
  prefix: string;
  suffix: ScannerSuffix;
}

export const DEFAULT_SCANNER: Readonly<ScannerSettings> = Object.freeze({
  maxInterKeyMs: 50,
  minLength: 4,
  prefix: '',
  suffix: 'ENTER',
});

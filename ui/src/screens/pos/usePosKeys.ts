// Listens to the whole window for the till's keys while no dialog is open, and feeds keys
// typed outside the search box to the scanner detector (a scan never lands in a field by
// mistake, and a scanned "-" never steps a quantity).
import { useEffect, useRef } from 'react';
import { listenForScans } from '../../scanner/listenForScans';
import { ScannerDetector, type ScanEvent } from '../../scanner/scannerDetector';
import { DEFAULT_SCANNER, type ScannerSettings } from '../../scanner/scannerSettings';

// Whether any dialog (the till's, the command palette) holds the keyboard.
export function dialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"]') !== null;
}

export function usePosKeys({
  searchBox,
  scanner,
  onScan,
  onKey,
}: {
  searchBox: React.RefObject<HTMLInputElement | null>;
  scanner: ScannerSettings | null;
  // The burst as the scanner typed it.
  onScan(text: string): void;
  // Answers whether the key was used (its default action is then prevented).
  onKey(event: KeyboardEvent): boolean;
}) {
  const handlers = useRef({ onScan, onKey });
  useEffect(() => {
    handlers.current = { onScan, onKey };
  });

  const detector = useRef<ScannerDetector | null>(null);
  useEffect(() => {
    const d = new ScannerDetector((scan: ScanEvent) => {
      // A scan that finished after the search box took the focus was typed into the box.
      if (document.activeElement !== searchBox.current) handlers.current.onScan(scan.text);
    });
    detector.current = d;
    const stopScans = listenForScans(
      window,
      d,
      () => !dialogOpen() && document.activeElement !== searchBox.current,
    );
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || dialogOpen()) return;
      if (handlers.current.onKey(event)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => {
      stopScans();
      d.reset();
      window.removeEventListener('keydown', onKeyDown);
    };
  }, [searchBox]);

  useEffect(() => {
    detector.current?.configure(scanner ?? DEFAULT_SCANNER);
  }, [scanner]);
}

// Tells a barcode scanner's burst of key presses from human typing by the time between them,
// collects the characters and hands each complete scan to its owner. Only what needs the key
// timing is done here: what the burst means (the prefix removed, the keyboard layout undone, the
// symbology) is read by the host from the text as the scanner typed it (checkout/scan).
import { DEFAULT_SCANNER, type ScannerSettings } from './scannerSettings';

export interface ScanEvent {
  // The characters of the burst as typed (the scanner's prefix included), never empty.
  text: string;
  // From the first key press of the burst to the end of the scan.
  durationMs: number;
}

export class ScannerDetector {
  private settings: ScannerSettings;
  // One entry per key press: a character outside the BMP is one entry but two UTF-16 units.
  private buffer: string[] = [];
  private firstKeyTime = 0;
  private lastKeyTime = 0;
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly onScan: (scan: ScanEvent) => void,
    settings: ScannerSettings = DEFAULT_SCANNER,
  ) {
    this.settings = { ...settings };
  }

  // Replaces the settings and drops whatever was collected under the old ones.
  configure(settings: ScannerSettings): void {
    this.settings = { ...settings };
    this.reset();
  }

  // The characters collected so far.
  get pending(): string {
    return this.buffer.join('');
  }

  // Feeds one key press: `key` is the event's key name ("Enter", "Tab" or the character typed),
  // `time` its timestamp in milliseconds. Answers true when the key press belongs to a scan and
  // its usual effect should be suppressed. The first character of a burst is always let through,
  // since it may be typing.
  feed(key: string, time: number): boolean {
    const { maxInterKeyMs, minLength, suffix } = this.settings;
    if (this.buffer.length > 0 && time - this.lastKeyTime > maxInterKeyMs) this.reset();

    const endsScan = suffix === 'TAB' ? key === 'Tab' : key === 'Enter';
    if (endsScan) {
      if (this.buffer.length >= minLength) {
        this.emit(time);
        return true;
      }
      this.reset();
      return false;
    }

    if (!isSingleCharacter(key)) return false;
    if (this.buffer.length === 0) this.firstKeyTime = time;
    this.buffer.push(key);
    this.lastKeyTime = time;
    if (suffix === 'NONE') {
      // Without an ending key, a pause twice the key gap closes the scan.
      this.cancelTimer();
      this.timer = setTimeout(() => {
        this.timer = undefined;
        if (this.buffer.length >= this.settings.minLength) this.emit(this.lastKeyTime);
        else this.reset();
      }, 2 * maxInterKeyMs);
    }
    return this.buffer.length > 1;
  }

  // Empties the buffer and cancels a pending end-of-scan timer.
  reset(): void {
    this.buffer = [];
    this.cancelTimer();
  }

  private emit(time: number): void {
    const text = this.pending;
    const durationMs = time - this.firstKeyTime;
    this.reset();
    if (text) this.onScan({ text, durationMs });
  }

  private cancelTimer(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}

// Named keys ("Shift", "ArrowLeft", "F9") are longer than one character.
function isSingleCharacter(key: string): boolean {
  const first = key.codePointAt(0);
  return first !== undefined && key.length === (first > 0xffff ? 2 : 1);
}

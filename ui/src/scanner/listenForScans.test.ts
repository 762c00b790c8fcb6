import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { listenForScans } from './listenForScans';
import { ScannerDetector, type ScanEvent } from './scannerDetector';

describe('listening for scans on the window', () => {
  let scans: ScanEvent[];
  let detector: ScannerDetector;
  let stop: () => void;
  let field: HTMLInputElement;

  beforeEach(() => {
    // The fake clock also stamps the events, so the test decides how far apart they are.
    vi.useFakeTimers();
    scans = [];
    detector = new ScannerDetector((scan) => scans.push(scan));
    field = document.createElement('input');
    document.body.append(field);
  });
  afterEach(() => {
    stop();
    field.remove();
    vi.useRealTimers();
  });

  // Presses each key on the focused field, `gapMs` after the previous one, and reports which
  // presses were suppressed and which the page itself still saw.
  function press(keys: string[], gapMs: number) {
    const pageSaw: string[] = [];
    const onPage = (e: KeyboardEvent) => pageSaw.push(e.key);
    field.addEventListener('keydown', onPage);
    const suppressed = keys.map((key) => {
      vi.advanceTimersByTime(gapMs);
      const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
      field.dispatchEvent(event);
      return event.defaultPrevented;
    });
    field.removeEventListener('keydown', onPage);
    return { suppressed, pageSaw };
  }

  it('claims a fast burst wherever the focus is and hands over the scan', () => {
    stop = listenForScans(window, detector);
    const { suppressed, pageSaw } = press(['3', '0', '1', '7', 'Enter'], 8);
    expect(suppressed).toEqual([false, true, true, true, true]);
    expect(pageSaw).toEqual(['3']);
    expect(scans).toEqual([{ text: '3017', durationMs: 32 }]);
  });

  it('leaves slow typing alone', () => {
    stop = listenForScans(window, detector);
    const { suppressed, pageSaw } = press(['3', '0', '1', '7', 'Enter'], 120);
    expect(suppressed).toEqual([false, false, false, false, false]);
    expect(pageSaw).toEqual(['3', '0', '1', '7', 'Enter']);
    expect(scans).toEqual([]);
  });

  it('feeds only the key presses the owner accepts, and nothing once stopped', () => {
    stop = listenForScans(window, detector, (e) => e.target !== field);
    expect(press(['1', '2', '3', '4', 'Enter'], 5).suppressed.some(Boolean)).toBe(false);
    expect(detector.pending).toBe('');

    stop();
    stop = listenForScans(window, detector);
    stop();
    press(['1', '2', '3', '4', 'Enter'], 5);
    expect(scans).toEqual([]);
  });
});

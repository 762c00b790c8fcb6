import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ScannerDetector, type ScanEvent } from './scannerDetector';
import { DEFAULT_SCANNER, type ScannerSettings } from './scannerSettings';

// Key presses as [key, timestamp in ms].
type Press = [string, number];

// Presses the keys of `text` one after the other, `gapMs` apart, from `start`.
function burst(text: string, gapMs: number, start = 0): Press[] {
  return [...text].map((key, i) => [key, start + i * gapMs]);
}

function run(presses: Press[], settings: Partial<ScannerSettings> = {}) {
  const scans: ScanEvent[] = [];
  const detector = new ScannerDetector((scan) => scans.push(scan), {
    ...DEFAULT_SCANNER,
    ...settings,
  });
  const answers = presses.map(([key, time]) => detector.feed(key, time));
  return { answers, scans, pending: detector.pending };
}

const T = true;
const F = false;

describe('scanner detector with an ending key', () => {
  it.each<{
    name: string;
    settings?: Partial<ScannerSettings>;
    presses: Press[];
    answers: boolean[];
    scans: ScanEvent[];
    pending?: string;
  }>([
    {
      name: 'a fast burst ending in Enter is a scan',
      presses: [...burst('1234', 10), ['Enter', 40]],
      answers: [F, T, T, T, T],
      scans: [{ text: '1234', durationMs: 40 }],
    },
    {
      name: 'human typing restarts the buffer at every key',
      presses: [...burst('1234', 80), ['Enter', 320]],
      answers: [F, F, F, F, F],
      scans: [],
    },
    {
      name: 'a gap of exactly the limit still belongs to the scan',
      presses: [...burst('4006381333931', 50), ['Enter', 650]],
      answers: [F, ...Array<boolean>(12).fill(T), T],
      scans: [{ text: '4006381333931', durationMs: 650 }],
    },
    {
      name: 'one millisecond over the limit before Enter drops the burst',
      presses: [...burst('1234', 10), ['Enter', 81]],
      answers: [F, T, T, T, F],
      scans: [],
    },
    {
      name: 'a pause over the limit starts a new burst at the late key',
      presses: [['9', 0], ...burst('1234', 10, 51), ['Enter', 91]],
      answers: [F, F, T, T, T, T],
      scans: [{ text: '1234', durationMs: 40 }],
    },
    {
      name: 'three characters are too few for the default minimum',
      presses: [...burst('123', 10), ['Enter', 30]],
      answers: [F, T, T, F],
      scans: [],
    },
    {
      name: 'the minimum length comes from the settings',
      settings: { minLength: 6 },
      presses: [...burst('12345', 5), ['Enter', 25]],
      answers: [F, T, T, T, T, F],
      scans: [],
    },
    {
      // The host removes the prefix (checkout/scan): here it only counts toward the length.
      name: 'the configured prefix is handed on with the code and counts toward the length',
      settings: { prefix: ']E0', minLength: 11 },
      presses: [...burst(']E096385074', 5), ['Enter', 60]],
      answers: [F, ...Array<boolean>(10).fill(T), T],
      scans: [{ text: ']E096385074', durationMs: 60 }],
    },
    {
      // The host reads it as no code, and the till then shows nothing (PosScreen test).
      name: 'a burst of only the prefix ends the scan and is claimed',
      settings: { prefix: 'PFX-' },
      presses: [...burst('PFX-', 5), ['Enter', 20]],
      answers: [F, T, T, T, T],
      scans: [{ text: 'PFX-', durationMs: 20 }],
    },
    {
      // The host reads it back as digits (normalizeScan).
      name: 'an AZERTY-mangled scan is handed on as typed',
      presses: [...burst('&é"\'(-è_çà', 4), ['Enter', 40]],
      answers: [F, ...Array<boolean>(9).fill(T), T],
      scans: [{ text: '&é"\'(-è_çà', durationMs: 40 }],
    },
    {
      name: 'named keys inside a burst are let through and collect nothing',
      presses: [
        ['A', 0],
        ['Shift', 5],
        ['B', 10],
        ['Shift', 15],
        ['C', 20],
        ['D', 30],
        ['Enter', 40],
      ],
      answers: [F, F, T, F, T, T, T],
      scans: [{ text: 'ABCD', durationMs: 40 }],
    },
    {
      name: 'a named key does not stretch the burst',
      presses: [
        ['1', 0],
        ['Shift', 40],
        ['2', 60],
      ],
      answers: [F, F, F],
      scans: [],
      pending: '2',
    },
    {
      name: 'Enter on an empty buffer is not claimed',
      presses: [['Enter', 0]],
      answers: [F],
      scans: [],
    },
    {
      name: 'with the Tab suffix Enter is an ordinary key and Tab ends the scan',
      settings: { suffix: 'TAB' },
      presses: [...burst('1234', 10), ['Enter', 35], ['Tab', 40]],
      answers: [F, T, T, T, F, T],
      scans: [{ text: '1234', durationMs: 40 }],
    },
    {
      name: 'with the Enter suffix Tab is an ordinary key',
      presses: [...burst('1234', 10), ['Tab', 40]],
      answers: [F, T, T, T, F],
      scans: [],
      pending: '1234',
    },
    {
      name: 'a character outside the BMP counts once toward the minimum',
      presses: [...burst('𝟙𝟚𝟛', 10), ['Enter', 30]],
      answers: [F, T, T, F],
      scans: [],
    },
    {
      name: 'codes that are not digits keep their characters',
      presses: [...burst('𝟙𝟚𝟛𝟜', 10), ['Enter', 40]],
      answers: [F, T, T, T, T],
      scans: [{ text: '𝟙𝟚𝟛𝟜', durationMs: 40 }],
    },
  ])('$name', ({ settings, presses, answers, scans, pending = '' }) => {
    const result = run(presses, settings);
    expect(result.answers).toEqual(answers);
    expect(result.scans).toEqual(scans);
    expect(result.pending).toBe(pending);
  });
});

describe('scanner detector ended by a pause', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  // Feeds each press when the fake clock reaches its timestamp.
  function feedTimed(detector: ScannerDetector, presses: Press[]): boolean[] {
    let now = 0;
    return presses.map(([key, time]) => {
      vi.advanceTimersByTime(time - now);
      now = time;
      return detector.feed(key, time);
    });
  }

  function detector(settings: Partial<ScannerSettings> = {}) {
    const onScan = vi.fn<(scan: ScanEvent) => void>();
    const d = new ScannerDetector(onScan, { ...DEFAULT_SCANNER, suffix: 'NONE', ...settings });
    return { d, onScan };
  }

  it('emits twice the key gap after the last character, timed to that character', () => {
    const { d, onScan } = detector();
    expect(feedTimed(d, burst('1234', 10))).toEqual([F, T, T, T]);
    vi.advanceTimersByTime(99);
    expect(onScan).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onScan).toHaveBeenCalledExactlyOnceWith({ text: '1234', durationMs: 30 });
    expect(d.pending).toBe('');
  });

  it('follows the configured gap', () => {
    const { d, onScan } = detector({ maxInterKeyMs: 20 });
    feedTimed(d, burst('5678', 20));
    vi.advanceTimersByTime(39);
    expect(onScan).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onScan).toHaveBeenCalledOnce();
  });

  it('drops a short burst when the pause comes', () => {
    const { d, onScan } = detector();
    feedTimed(d, burst('123', 10));
    vi.advanceTimersByTime(100);
    expect(onScan).not.toHaveBeenCalled();
    expect(d.pending).toBe('');
  });

  it('still ends at Enter, and the pause then emits nothing more', () => {
    const { d, onScan } = detector();
    expect(feedTimed(d, [...burst('1234', 10), ['Enter', 35]])).toEqual([F, T, T, T, T]);
    expect(onScan).toHaveBeenCalledExactlyOnceWith({ text: '1234', durationMs: 35 });
    vi.advanceTimersByTime(1000);
    expect(onScan).toHaveBeenCalledOnce();
  });

  it.each<[string, (d: ScannerDetector) => void]>([
    ['configure', (d) => d.configure({ ...DEFAULT_SCANNER, suffix: 'NONE' })],
    ['reset', (d) => d.reset()],
  ])('%s empties the buffer and cancels the pending scan', (_, clear) => {
    const { d, onScan } = detector();
    feedTimed(d, burst('1234', 10));
    expect(d.pending).toBe('1234');
    clear(d);
    expect(d.pending).toBe('');
    vi.advanceTimersByTime(1000);
    expect(onScan).not.toHaveBeenCalled();
  });
});

describe('scanner detector settings', () => {
  it('configure switches the ending key', () => {
    const scans: ScanEvent[] = [];
    const d = new ScannerDetector((s) => scans.push(s));
    d.configure({ ...DEFAULT_SCANNER, suffix: 'TAB' });
    burst('1234', 10).forEach(([key, time]) => d.feed(key, time));
    expect(d.feed('Enter', 40)).toBe(false);
    expect(d.feed('Tab', 45)).toBe(true);
    expect(scans.map((s) => s.text)).toEqual(['1234']);
  });

  it('keeps its own copy of the settings', () => {
    const settings: ScannerSettings = { ...DEFAULT_SCANNER };
    const scans: ScanEvent[] = [];
    const d = new ScannerDetector((s) => scans.push(s), settings);
    settings.minLength = 10;
    burst('1234', 10).forEach(([key, time]) => d.feed(key, time));
    d.feed('Enter', 40);
    expect(scans).toHaveLength(1);
  });
});

// The scanner test: a detector with the default settings listens to the whole window (except
// the page's other text fields) and each burst it recognises is shown as it arrived and as the
// host reads it (the code and its symbology), with the time the scan took.
import { useEffect, useRef, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { ScanReading } from '../../bridge/operations.generated';
import { Badge } from '../../components/Badge';
import { listenForScans } from '../../scanner/listenForScans';
import { ScannerDetector, type ScanEvent } from '../../scanner/scannerDetector';
import { DEFAULT_SCANNER } from '../../scanner/scannerSettings';
import { HardwareSection } from './HardwareSection';

interface Burst extends ScanEvent {
  reading: ScanReading | null;
}

const KEPT_BURSTS = 5;

function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLInputElement && !['checkbox', 'radio', 'button'].includes(target.type))
  );
}

export function ScannerTest() {
  const { t, errorText } = useSignedIn();
  const field = useRef<HTMLInputElement>(null);
  const [text, setText] = useState('');
  const [bursts, setBursts] = useState<Burst[]>([]);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    field.current?.focus();
    let live = true;
    const detector = new ScannerDetector((scan) => {
      setText('');
      call('hardware/readScan', { text: scan.text, prefix: DEFAULT_SCANNER.prefix }).then(
        (reading) => {
          if (!live) return;
          setFailure(null);
          setBursts((list) => [{ ...scan, reading }, ...list].slice(0, KEPT_BURSTS));
        },
        (error: unknown) => live && setFailure(errorText(error)),
      );
    }, DEFAULT_SCANNER);
    const stop = listenForScans(
      window,
      detector,
      (event) => event.target === field.current || !isTextField(event.target),
    );
    return () => {
      live = false;
      stop();
      detector.reset();
    };
  }, [errorText]);

  const last = bursts[0];
  return (
    <HardwareSection title={t('scanner')} status={<Badge>USB / Bluetooth HID</Badge>}>
      <input
        ref={field}
        className="input hardware-scan__field"
        data-testid="scan-test"
        dir="ltr"
        aria-label={t('scanTest')}
        placeholder={t('scanTest')}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') setText('');
        }}
      />
      {failure && <p className="hardware-result hardware-result--failed">{failure}</p>}
      {last ? (
        <div className="hardware-scan__last" role="status" data-testid="scan-result">
          <div>
            {t('detected')} <Badge tone="accent">{last.reading?.symbology || '—'}</Badge>
          </div>
          <bdi className="hardware-scan__code" dir="ltr">
            {last.reading?.code || t('hwScanNothing')}
          </bdi>
          <div className="hardware-scan__speed">
            {t('scanSpeed')} {Math.round(last.durationMs)} ms
          </div>
        </div>
      ) : (
        <div className="hardware-scan__empty">{t('scanTest')}</div>
      )}
      {bursts.length > 0 && (
        <table className="hardware-scan__bursts" aria-label={t('hwScans')}>
          <thead>
            <tr>
              <th scope="col">{t('hwScanTyped')}</th>
              <th scope="col">{t('detected')}</th>
              <th scope="col">ms</th>
            </tr>
          </thead>
          <tbody>
            {bursts.map((burst, index) => (
              <tr key={bursts.length - index}>
                <td dir="ltr">
                  <code>{burst.text}</code>
                </td>
                <td dir="ltr">
                  {burst.reading?.code || '—'} {burst.reading?.symbology}
                </td>
                <td>{Math.round(burst.durationMs)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </HardwareSection>
  );
}

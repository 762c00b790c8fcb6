// What the last test on a printer or the drawer did: "✓ printer · 42 ms", or the failure in
// words (a warning when nothing is set up, an error otherwise).
import type { PrintResult } from '../../bridge/operations.generated';
import { useSignedIn } from '../../app/appState';
import { Alert } from '../../components/Alert';

export function PrintResultLine({ result }: { result: PrintResult | null }) {
  const { t } = useSignedIn();
  if (!result) return null;
  if (result.ok) {
    return (
      <p className="hardware-result hardware-result--ok" role="status">
        {'✓ '}
        <bdi>{result.printerName}</bdi>
        {' · '}
        {result.durationMs ?? 0}
        {' ms'}
      </p>
    );
  }
  const prefix = result.code === 'UNAVAILABLE' ? `${t('unavailable')} — ` : '';
  return (
    <Alert tone={result.code === 'NOT_CONFIGURED' ? 'warn' : 'danger'}>
      {prefix}
      {result.error ?? ''}
    </Alert>
  );
}

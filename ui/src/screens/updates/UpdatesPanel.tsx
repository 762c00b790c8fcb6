// The version bar: the running version and a check for a newer one, which offers the update
// dialog when the feed has one, tells why when the check failed, or says the program is up to
// date. Checking needs the network; without it the last failure (if any) is shown unchanged.
import { useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { UpdateOffer } from '../../bridge/operations.generated';
import { Button } from '../../components/Button';
import { UpdateDialog } from './UpdateDialog';
import './UpdatesPanel.css';

type CheckState =
  | { step: 'idle' }
  | { step: 'checking' }
  | { step: 'offer'; offer: UpdateOffer }
  | { step: 'failed'; error: string }
  | { step: 'upToDate' };

async function checkForUpdate(online: boolean): Promise<CheckState> {
  const offer = online ? await call('updates/check', {}) : null;
  if (offer) return { step: 'offer', offer };
  const error = await call('updates/lastError', {});
  if (error !== null) console.warn('update check failed:', error);
  return error !== null ? { step: 'failed', error } : { step: 'upToDate' };
}

export function UpdatesPanel() {
  const { t, errorText, version, online } = useSignedIn();
  const [state, setState] = useState<CheckState>({ step: 'idle' });
  const [dialog, setDialog] = useState(false);

  const check = () => {
    setState({ step: 'checking' });
    checkForUpdate(online).then(setState, (error: unknown) =>
      setState({ step: 'failed', error: errorText(error) }),
    );
  };

  return (
    <section className="updates-panel" aria-label={t('version')}>
      <span>
        {t('version')} <bdi dir="ltr">{version ?? '…'}</bdi>
      </span>
      <Button size="sm" onClick={check} disabled={state.step === 'checking'}>
        {t('checkUpdates')}
      </Button>
      <span className="updates-panel__result" role="status" data-testid="update-check">
        {state.step === 'checking' && '…'}
        {state.step === 'offer' && (
          <Button size="sm" variant="primary" onClick={() => setDialog(true)}>
            {t('updateAvailable')} <bdi dir="ltr">{state.offer.version}</bdi> → ⬆
          </Button>
        )}
        {state.step === 'failed' && `⚠ ${state.error}`}
        {state.step === 'upToDate' && t('upToDate')}
      </span>
      {dialog && state.step === 'offer' && (
        <UpdateDialog offer={state.offer} onClose={() => setDialog(false)} />
      )}
    </section>
  );
}

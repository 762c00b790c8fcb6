// The update on offer: its notes, what installing does, and while it installs the progress of
// the download; the program restarts by itself at the end. It cannot be closed meanwhile, and
// a failure shows its text and offers the buttons again.
import { useEffect, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type { InstallProgress, UpdateOffer } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Modal } from '../../components/Modal';
import { progressPercent } from './updateProgress';

export const PROGRESS_POLL_MS = 400;

export function UpdateDialog({ offer, onClose }: { offer: UpdateOffer; onClose(): void }) {
  const { t, errorText, registerOpen } = useSignedIn();
  const [progress, setProgress] = useState<InstallProgress | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const installing = progress !== null && progress.state !== 'FAILED';

  useEffect(() => {
    if (!installing) return;
    const timer = window.setInterval(() => {
      call('updates/progress', {}).then(
        (next) => {
          setProgress(next);
          if (next.state === 'FAILED') setFailure(next.error ?? '');
        },
        // The program stops answering while it restarts.
        () => undefined,
      );
    }, PROGRESS_POLL_MS);
    return () => window.clearInterval(timer);
  }, [installing]);

  const install = () => {
    setFailure(null);
    call('updates/install', { version: offer.version }).then(
      (started) => setProgress(started),
      (error: unknown) => setFailure(errorText(error)),
    );
  };

  const percent = progress ? progressPercent(progress.received, progress.total) : 0;
  return (
    <Modal
      title={`${t('updateAvailable')} · ${offer.currentVersion} → ${offer.version}`}
      onClose={onClose}
      locked={installing}
      footer={
        installing ? undefined : (
          <>
            <Button onClick={onClose}>{t('later')}</Button>
            <Button variant="primary" onClick={install}>
              {t('installAndRestart')}
            </Button>
          </>
        )
      }
    >
      {offer.notes && <p className="update-notes">{offer.notes}</p>}
      {registerOpen && <Alert tone="warn">{t('updateRegisterHint')}</Alert>}
      <p>{t('updateSafety')}</p>
      {installing && (
        <div className="update-progress">
          <progress max={100} value={percent} aria-label={t('updateInstalling')} />
          <span dir="ltr">{percent} %</span>
          <p>{t('updateInstalling')}</p>
        </div>
      )}
      {failure !== null && <Alert>{failure}</Alert>}
    </Modal>
  );
}

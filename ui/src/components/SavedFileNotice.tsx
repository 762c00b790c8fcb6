// The line shown after an export was saved: where the file went, and a button that opens it
// with the desktop's program (a failure to open says why on the same line).
import { useSignedIn } from '../app/appState';
import { openPath } from '../app/hostFiles';
import { useAction } from '../kit/useAction';
import { Alert } from './Alert';
import { Button } from './Button';

export function SavedFileNotice({ path }: { path: string }) {
  const { t } = useSignedIn();
  const open = useAction(async () => openPath(path));
  return (
    <Alert tone={open.failure ? 'danger' : 'ok'}>
      {t('catalogueFileSaved')} <bdi dir="ltr">{path}</bdi>{' '}
      <Button size="sm" onClick={() => void open.run()} disabled={open.busy}>
        {t('openFile')}
      </Button>
      {open.failure && <> {open.failure}</>}
    </Alert>
  );
}

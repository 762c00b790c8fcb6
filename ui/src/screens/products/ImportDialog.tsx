// Products from a spreadsheet: the file (.xlsx or .csv) previewed by the host into valid,
// invalid and duplicate rows with the messages of each line, then the valid rows imported by a
// job whose progress the dialog follows until it is finished.
import { useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type {
  ImportCommitResult,
  ImportPreview,
  ImportProgress,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { Modal } from '../../components/Modal';
import { useAction } from '../../kit/useAction';

const POLL_MS = 150;

function base64Of(bytes: ArrayBuffer): string {
  const view = new Uint8Array(bytes);
  let text = '';
  for (let i = 0; i < view.length; i += 0x8000) {
    text += String.fromCharCode(...view.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

const wait = (ms: number) => new Promise((resolve) => window.setTimeout(resolve, ms));

export function ImportDialog({ onClose }: { onClose(): void }) {
  const { t, store } = useSignedIn();
  const [preview, setPreview] = useState<ImportPreview | null>(null);
  const [progress, setProgress] = useState<ImportProgress | null>(null);
  const [result, setResult] = useState<ImportCommitResult | null>(null);

  const read = useAction(async (file: File) => {
    setResult(null);
    setPreview(null);
    const data = base64Of(await file.arrayBuffer());
    const currency = store.organization.currency;
    const xlsx = file.name.toLowerCase().endsWith('.xlsx');
    setPreview(
      await call(xlsx ? 'productImport/previewXlsx' : 'productImport/preview', { data, currency }),
    );
  });
  const commit = useAction(async () => {
    if (!preview) return;
    let state = await call('productImport/commit', { rows: preview.valid });
    setProgress(state);
    while (!state.finished) {
      await wait(POLL_MS);
      state = await call('productImport/progress', { jobId: state.jobId });
      setProgress(state);
    }
    setPreview(null);
    setProgress(null);
    setResult(state.result);
  });

  const issues = preview
    ? [
        ...preview.invalid.map((i) => ({ ...i, duplicate: false })),
        ...preview.duplicates.map((i) => ({ ...i, duplicate: true })),
      ].sort((a, b) => a.line - b.line)
    : [];
  const running = commit.busy;

  return (
    <Modal
      title={t('importFile')}
      onClose={onClose}
      locked={running}
      footer={
        <>
          <Button onClick={onClose} disabled={running}>
            {t('close')}
          </Button>
          {preview && preview.valid.length > 0 && !running && (
            <Button variant="primary" onClick={() => void commit.run()} data-testid="import-commit">
              {t('importValid')} ({preview.valid.length})
            </Button>
          )}
        </>
      }
    >
      <div className="import-dialog">
        <p className="import-dialog__help">{t('importFileHelp')}</p>
        <input
          type="file"
          accept=".xlsx,.csv"
          data-testid="import-file"
          disabled={running}
          onChange={(e) => {
            const file = e.target.files?.[0];
            if (file) void read.run(file);
          }}
        />
        {(read.failure || commit.failure) && <Alert>{read.failure ?? commit.failure}</Alert>}
        {preview && preview.missingColumns.length > 0 && (
          <Alert>
            {t('missingColumns')}: {preview.missingColumns.join(', ')}
          </Alert>
        )}
        {preview && preview.missingColumns.length === 0 && (
          <>
            <div className="import-dialog__counts">
              <Badge tone="ok">
                {preview.valid.length} {t('valid')}
              </Badge>
              <Badge tone="danger">
                {preview.invalid.length} {t('invalid')}
              </Badge>
              <Badge tone="warn">
                {preview.duplicates.length} {t('duplicates')}
              </Badge>
            </div>
            <ul className="import-dialog__issues" data-testid="import-issues">
              {issues.map((issue) => (
                <li
                  key={`${issue.line}-${issue.duplicate}`}
                  className={issue.duplicate ? 'text-warn' : 'text-danger'}
                >
                  {t('line')} {issue.line} · {issue.name || '—'} · {issue.errors.join(' · ')}
                </li>
              ))}
            </ul>
          </>
        )}
        {progress && (
          <progress
            className="import-dialog__progress"
            max={Math.max(1, progress.total)}
            value={progress.done}
          />
        )}
        {result && (
          <Alert tone="ok">
            {result.imported} {t('imported')}
            {result.failed.length > 0 && ` · ${result.failed.length} ${t('invalid')}`}
          </Alert>
        )}
      </div>
    </Modal>
  );
}

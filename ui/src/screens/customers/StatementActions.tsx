// The two ways an account statement leaves the program: printed from the host's HTML document,
// or saved as a workbook where the user chooses. Serves customers and suppliers alike.
import { useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { fileDate, saveFile } from '../../app/hostFiles';
import { call } from '../../bridge/client';
import type { StatementKind } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { useAction } from '../../kit/useAction';

// "releve-<name>-<date>.xlsx": every run of characters other than letters and digits (in any
// script) becomes one "-", so the name is safe on every file system; cut to 40 characters.
export function statementFileName(name: string, date: string): string {
  const safe = name.replace(/[^\p{L}\p{N}]+/gu, '-').slice(0, 40);
  return `releve-${safe}-${date}.xlsx`;
}

// Prints a whole document through the web view's own print dialog, from a frame of its own so
// the page around it is not printed.
export function printHtml(html: string): Promise<void> {
  return new Promise((resolve) => {
    const frame = document.createElement('iframe');
    frame.setAttribute('aria-hidden', 'true');
    frame.style.position = 'fixed';
    frame.style.inlineSize = '0';
    frame.style.blockSize = '0';
    frame.style.border = '0';
    frame.onload = () => {
      frame.contentWindow?.focus();
      frame.contentWindow?.print();
      // The dialog is modal in the web view: once print returns the frame has served.
      window.setTimeout(() => frame.remove(), 1000);
      resolve();
    };
    frame.srcdoc = html;
    document.body.appendChild(frame);
  });
}

export function StatementActions({
  kind,
  id,
  name,
}: {
  kind: StatementKind;
  id: string;
  name: string;
}) {
  const { t, locale, store } = useSignedIn();
  const [saved, setSaved] = useState<string | null>(null);
  const args = {
    kind,
    id,
    timeZone: store.organization.timezone,
    language: locale,
    businessName: store.organization.name,
  };
  const print = useAction(async () => {
    const { html } = await call('exports/statementHtml', args);
    await printHtml(html);
  });
  const exportXlsx = useAction(async () => {
    const { data } = await call('exports/statementXlsx', args);
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    setSaved(
      await saveFile(
        statementFileName(name, fileDate()),
        new Blob([bytes], {
          type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
        }),
      ),
    );
  });
  const failure = print.failure ?? exportXlsx.failure;

  return (
    <div className="statement-actions">
      <Button size="sm" onClick={() => void print.run()} disabled={print.busy}>
        {t('printStatement')}
      </Button>
      <Button size="sm" onClick={() => void exportXlsx.run()} disabled={exportXlsx.busy}>
        {t('exportExcel')}
      </Button>
      {saved && <bdi className="statement-actions__saved">{saved}</bdi>}
      {failure && <Alert>{failure}</Alert>}
    </div>
  );
}

// Files the user keeps: save_file writes an export where the user chooses (straight into
// Documents when the program serves a browser) and open_path opens it with the desktop's
// program. Both are host commands, not bridge operations.
import { BridgeError, sessionHeaders } from '../bridge/client';

async function command(name: string, body: BodyInit, headers: Record<string, string>) {
  const response = await fetch(`/cmd/${name}`, {
    method: 'POST',
    headers: { ...sessionHeaders(), ...headers },
    body,
    credentials: 'same-origin',
  });
  const text = await response.text();
  let parsed: unknown = null;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    parsed = text;
  }
  if (!response.ok) {
    throw new BridgeError(
      typeof parsed === 'string' ? parsed : response.statusText,
      response.status,
    );
  }
  return parsed;
}

// The path written, or null when the user cancelled the save dialog.
export async function saveFile(name: string, content: Blob | string): Promise<string | null> {
  const path = await command('save_file', content, {
    'Content-Type': 'application/octet-stream',
    'x-file-name': name,
  });
  return typeof path === 'string' ? path : null;
}

// A workbook the host built (base64 in `data`), saved under the name; null when cancelled.
export async function saveWorkbook(
  name: string,
  workbook: { data: string },
): Promise<string | null> {
  const bytes = Uint8Array.from(atob(workbook.data), (c) => c.charCodeAt(0));
  return saveFile(
    name,
    new Blob([bytes], {
      type: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    }),
  );
}

export async function openPath(path: string): Promise<void> {
  await command('open_path', JSON.stringify({ path }), { 'Content-Type': 'application/json' });
}

// The date in file names: 2027-01-02.
export function fileDate(now = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

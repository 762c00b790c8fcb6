// Browser-test harness: starts `quorvel --serve` on a temporary data directory and drives
// Debian's Chromium against it with playwright-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const BIN =
  process.env.QUORVEL_BIN ?? new URL('../../../build/bin/quorvel', import.meta.url).pathname;
const CHROMIUM = process.env.CHROMIUM_BIN ?? '/usr/bin/chromium';

// Starts the host; resolves once it printed its address line.
export async function startHost(dataDir = mkdtempSync(join(tmpdir(), 'quorvel-e2e-'))) {
  const child = spawn(BIN, ['--serve', '--data-dir', dataDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
  });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`host did not start: ${stderr}`)), 30000);
    createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      resolve(line.trim());
    });
    child.once('exit', (code) => reject(new Error(`host exited ${code}: ${stderr}`)));
  });
  const origin = new URL(url).origin;
  const secret = new URL(url).searchParams.get('k');
  // Calls a bridge operation directly, as the page would (for a test's own setup).
  async function rpc(name, args = {}, token = null) {
    const headers = { 'Content-Type': 'application/json', 'x-quorvel-key': secret };
    if (token) headers['x-session'] = token;
    const response = await fetch(`${origin}/rpc/${name}`, {
      method: 'POST',
      headers,
      body: JSON.stringify(args),
    });
    const body = await response.json().catch(() => null);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${JSON.stringify(body)}`);
    return body;
  }
  return {
    url,
    origin,
    secret,
    dataDir,
    rpc,
    stderr: () => stderr,
    async stop({ keepData = false } = {}) {
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await exited;
      }
      if (!keepData) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// Browser-test harness: starts `quorvel --serve` on a temporary data directory and drives
// Debian's Chromium against it with playwright-core.
/* global document -- used inside functions that run in the page */
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const BIN =
  process.env.QUORVEL_BIN ?? new URL('../../../build/bin/quorvel', import.meta.url).pathname;
const CHROMIUM = process.env.CHROMIUM_BIN ?? '/usr/bin/chromium';

// Starts the host; resolves once it printed its address line. `env`: more variables for the
// program (a clock moved by libfaketime, see hostInThePast).
export async function startHost(
  dataDir = mkdtempSync(join(tmpdir(), 'quorvel-e2e-')),
  { env = {} } = {},
) {
  const child = spawn(BIN, ['--serve', '--data-dir', dataDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0', ...env },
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

// The variables that run the host `seconds` in the past (documents dated yesterday). The
// sanitizer runtime then no longer comes first among the preloaded libraries, which it allows
// when told; the monotonic clock stays true so that time-outs keep their length.
export function hostInThePast(seconds) {
  return {
    LD_PRELOAD: '/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1',
    FAKETIME: `-${Math.round(seconds)}`,
    FAKETIME_DONT_FAKE_MONOTONIC: '1',
    ASAN_OPTIONS: 'detect_leaks=0:verify_asan_link_order=0',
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

// A scanner's burst: the characters of `code` `gapMs` apart, then Enter. Each key press carries
// its own time, as a real scanner's do from the moment the device sent them, so a busy machine
// that hands them to the page late or bunched changes nothing the scanner detector measures.
export async function scan(page, code, { gapMs = 4 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const start = Date.now() / 1000;
  const press = async (key, at) => {
    const text = key === 'Enter' ? '\r' : key;
    const named = key === 'Enter' ? { code: 'Enter', windowsVirtualKeyCode: 13 } : {};
    const timestamp = start + (at * gapMs) / 1000;
    await cdp.send('Input.dispatchKeyEvent', {
      type: 'keyDown',
      key,
      text,
      unmodifiedText: text,
      timestamp,
      ...named,
    });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, timestamp, ...named });
  };
  const keys = [...code, 'Enter'];
  for (const [at, key] of keys.entries()) await press(key, at);
  await cdp.detach();
}

// Waits until the element with this test id has the focus: screens give it back a task after a
// dialog closes or the screen mounts, so a check made at once would race the page.
export async function waitForFocus(page, testId) {
  await page.waitForFunction((id) => document.activeElement?.dataset.testid === id, testId);
}

// The field's value once it reads `value`: a field the screen fills from a host answer (the
// amount a payment dialog proposes) is read after that answer, not before. Fails after 10 s
// with the value it last held.
export async function waitForValue(locator, value) {
  const until = Date.now() + 10000;
  let seen = await locator.inputValue();
  while (seen !== value && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 50));
    seen = await locator.inputValue();
  }
  return seen;
}

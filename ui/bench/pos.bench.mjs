// The till's speed in Chromium on the demo business grown to 100,000 products: from the last
// key of a scanned EAN-13 (its Enter) to the new line and the new total painted, for the first
// scans of a sale and again once the cart holds 100 lines. Prints the median and p95 of each.
//
//   QUORVEL_BIN=build/bin/quorvel ENLARGE_BIN=build/bin/enlarge_demo node bench/pos.bench.mjs
/* global document, window, requestAnimationFrame, MutationObserver -- used in the page */
import { execFileSync } from 'node:child_process';
import { launchBrowser, startHost } from '../e2e/support/harness.mjs';

const ENLARGE =
  process.env.ENLARGE_BIN ?? new URL('../../build/bin/enlarge_demo', import.meta.url).pathname;
const PRODUCTS = Number(process.env.POS_BENCH_PRODUCTS ?? 100000);
const CASHIER = { name: 'Lina Bouzid', pin: '5678' };
const OWNER = { name: 'Yacine Meziane', pin: '1234' };

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  const index = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
  return sorted[Math.max(0, index)];
}

function report(name, values) {
  const median = percentile(values, 50);
  const p95 = percentile(values, 95);
  console.log(
    `${name.padEnd(34)} n=${String(values.length).padStart(3)}  median ${median.toFixed(1)} ms  p95 ${p95.toFixed(1)} ms`,
  );
  return median;
}

// Demo business, then the catalogue grown by the tool while the host is stopped.
let host = await startHost();
await host.rpc('app/boot');
await host.rpc('setup/seedDemo');
await host.stop({ keepData: true });
const barcodes = execFileSync(ENLARGE, [host.dataDir, String(PRODUCTS)], { encoding: 'utf8' })
  .trim()
  .split('\n');
host = await startHost(host.dataDir);
const users = await host.rpc('auth/listDeviceUsers');
const owner = users.find((u) => u.name === OWNER.name);
const { token } = await host.rpc('auth/loginWithPin', { userId: owner.id, pin: OWNER.pin });
await host.rpc('register/open', { openingFloat: 0 }, token);

const browser = await launchBrowser();
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 800 } });
  await page.goto(host.url);
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(CASHIER.name) }).click();
  await page.keyboard.type(CASHIER.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  await page.getByTestId('pos-search').waitFor();

  // The clock starts at the scan's last key and stops at the first frame painted after the
  // cart shows the expected number of lines with the host's total for them.
  await page.evaluate(() => {
    window.addEventListener(
      'keydown',
      (event) => {
        if (event.key === 'Enter') window.__lastKey = performance.now();
      },
      true,
    );
    // The DOM is watched as it changes (not polled frame by frame); the figure is taken in
    // the next animation frame, just before the browser paints the change.
    window.__painted = (lines) =>
      new Promise((resolve) => {
        const ready = () =>
          document.querySelectorAll('[data-testid="cart-line"]').length === lines &&
          !document.querySelector('.pos-totals--stale');
        const done = () =>
          requestAnimationFrame(() => resolve(performance.now() - window.__lastKey));
        if (ready()) return done();
        const observer = new MutationObserver(() => {
          if (!ready()) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
      });
  });

  const scan = async (code, lines) => {
    await page.keyboard.type(code);
    await page.keyboard.press('Enter');
    return page.evaluate((n) => window.__painted(n), lines);
  };

  const first = [];
  const hundred = [];
  for (let i = 0; i < 120; i++) {
    const ms = await scan(barcodes[i], i + 1);
    if (i >= 2 && i < 22) first.push(ms);
    if (i >= 100) hundred.push(ms);
  }
  const a = report('scan to line and total (1-20 lines)', first);
  const b = report('scan to line and total (100+ lines)', hundred);
  if (a >= 50 || b >= 50) {
    console.log('over the 50 ms budget');
    failed = true;
  }
} finally {
  await browser.close();
  await host.stop();
}
process.exit(failed ? 1 : 0);

// The products screen's speed in Chromium on the demo business grown to 100,000 products: from
// a key typed in the search field to the list redrawn for the new text (words typed letter by
// letter), and the pages of the whole catalogue scrolled to its end (from the scroll that
// reaches the rows held to the next page drawn). Prints the median and p95 of each.
//
//   QUORVEL_BIN=build/rel/bin/quorvel ENLARGE_BIN=build/rel/bin/enlarge_demo node bench/products.bench.mjs
/* global document, window, requestAnimationFrame, MutationObserver -- used in the page */
import { execFileSync } from 'node:child_process';
import { launchBrowser, startHost } from '../e2e/support/harness.mjs';

const ENLARGE =
  process.env.ENLARGE_BIN ?? new URL('../../build/bin/enlarge_demo', import.meta.url).pathname;
const PRODUCTS = Number(process.env.PRODUCTS_BENCH_PRODUCTS ?? 100000);
const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const WORDS = ['lait', 'eau 1', 'cafe', 'huile', 'jus 33', 'biscuit', 'the', 'yaourt'];

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  const index = Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1);
  return sorted[Math.max(0, index)];
}

function report(name, values) {
  const median = percentile(values, 50);
  console.log(
    `${name.padEnd(40)} n=${String(values.length).padStart(4)}  median ${median.toFixed(1)} ms  p95 ${percentile(values, 95).toFixed(1)} ms  max ${Math.max(...values).toFixed(1)} ms`,
  );
  return median;
}

let host = await startHost();
await host.rpc('app/boot');
await host.rpc('setup/seedDemo');
await host.stop({ keepData: true });
execFileSync(ENLARGE, [host.dataDir, String(PRODUCTS)], { encoding: 'utf8' });
host = await startHost(host.dataDir);

const browser = await launchBrowser();
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1366, height: 800 } });
  await page.goto(host.url);
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(OWNER.name) }).click();
  await page.keyboard.type(OWNER.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  await page.locator('nav a[href="/products/"]').first().click();
  await page.waitForURL('**/products/');
  await page.locator('.products-table[data-answered=""]').waitFor();

  await page.evaluate(() => {
    // The clock starts at the key and stops at the frame after the table shows the answer
    // for the text now in the field.
    window.__typed = (text) =>
      new Promise((resolve) => {
        const start = window.__keyAt;
        const table = () => document.querySelector('.products-table');
        const ready = () => table()?.getAttribute('data-answered') === text;
        const done = () => requestAnimationFrame(() => resolve(performance.now() - start));
        if (ready()) return done();
        const observer = new MutationObserver(() => {
          if (!ready()) return;
          observer.disconnect();
          done();
        });
        observer.observe(document.body, { subtree: true, attributes: true, childList: true });
      });
    window.addEventListener('keydown', () => (window.__keyAt = performance.now()), true);
  });

  const search = page.getByTestId('products-search');
  const typing = [];
  for (let round = 0; round < 3; round++) {
    for (const word of WORDS) {
      await search.fill('');
      await page.locator('.products-table[data-answered=""]').waitFor();
      await search.focus();
      let text = '';
      for (const ch of word) {
        text += ch;
        await page.keyboard.type(ch);
        typing.push(await page.evaluate((t) => window.__typed(t), text));
      }
    }
  }
  const a = report('keystroke to list redrawn', typing);

  await search.fill('');
  await page.locator('.products-table[data-answered=""]').waitFor();
  // Each turn scrolls to the end of the rows held; the time runs until more rows are drawn.
  const paging = await page.evaluate(async () => {
    const viewport = document.querySelector('[data-testid="products-viewport"]');
    const table = document.querySelector('.products-table');
    const count = () => Number(table.getAttribute('aria-rowcount'));
    const times = [];
    for (;;) {
      const before = count();
      const start = performance.now();
      viewport.scrollTop = viewport.scrollHeight;
      const grew = await new Promise((resolve) => {
        const timer = setTimeout(() => resolve(false), 5000);
        const observer = new MutationObserver(() => {
          if (count() === before) return;
          observer.disconnect();
          clearTimeout(timer);
          requestAnimationFrame(() => resolve(true));
        });
        observer.observe(table, { attributes: true });
      });
      if (!grew) break;
      times.push(performance.now() - start);
    }
    return { times, rows: count() };
  });
  console.log(`scrolled to the end: ${paging.rows} rows in ${paging.times.length} pages`);
  const b = report('scroll to next page drawn', paging.times);
  if (paging.rows < PRODUCTS) {
    console.log('the list did not reach the end of the catalogue');
    failed = true;
  }
  if (a >= 50 || b >= 50) {
    console.log('over the 50 ms budget');
    failed = true;
  }
} finally {
  await browser.close();
  await host.stop();
}
process.exit(failed ? 1 : 0);

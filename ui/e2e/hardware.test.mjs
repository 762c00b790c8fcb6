// The hardware screen through the real host, by keyboard: the scanner test reads a burst and
// ignores typing elsewhere; a network receipt printer (a TCP printer on a loopback port) is set,
// probed and sent the test receipt, the drawer test kicks it, and the profile is saved. The same
// screen in Arabic at 1024×640 clips nothing; screenshots of both go to build/test/screenshots.
/* global document, window, getComputedStyle -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';
import { startReceiptPrinter } from './support/receipt_printer.mjs';

const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const SMALL = { width: 1024, height: 640 };
const SHOTS = new URL('../../build/test/screenshots/', import.meta.url).pathname;
const ESC_INIT = Buffer.from([0x1b, 0x40]);
const DRAWER_PULSE = Buffer.from([0x1b, 0x70]);

let host;
let browser;
let printer;

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
  printer = await startReceiptPrinter({ within: 10000, keepEmpty: false });
  await host.rpc('app/boot');
  await host.rpc('setup/seedDemo');
  mkdirSync(SHOTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await host?.stop();
  await printer?.close();
});

// Signs the owner in and reaches the hardware screen through the command palette.
async function openHardware({ viewport = { width: 1366, height: 800 }, locale } = {}) {
  const context = await browser.newContext({ viewport });
  if (locale) {
    await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  }
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(OWNER.name) }).click();
  await page.keyboard.type(OWNER.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  await page.keyboard.press('Control+k');
  await page.keyboard.type(locale === 'ar' ? 'العتاد' : 'Matériel');
  await page.keyboard.press('Enter');
  await page.waitForURL('**/hardware/');
  await page.getByTestId('scan-test').waitFor();
  return page;
}

const section = (page, name) => page.getByRole('region', { name });

test('a network receipt printer is set, probed, printed on and saved, all by keyboard', async () => {
  const page = await openHardware();
  const shown = async (locator) =>
    locator.evaluate((e) => e.scrollWidth <= e.clientWidth + 1 && e.clientWidth > 0);
  assert.equal(
    await page.evaluate(() => document.activeElement?.dataset.testid),
    'scan-test',
    'the scan test field has the focus on open',
  );
  // Served to a browser, the page says where printing happens.
  await page.getByText(/imprimantes CUPS de l’ordinateur/).waitFor();

  // A scanner's burst: read by the detector, then by the host.
  await page.keyboard.type('6130000123455', { delay: 4 });
  await page.keyboard.press('Enter');
  const result = page.getByTestId('scan-result');
  await result.getByText('6130000123455').waitFor();
  await result.getByText('EAN13').waitFor();
  assert.equal(await page.getByTestId('scan-test').inputValue(), '');

  const receipt = section(page, 'Imprimante de tickets');
  await receipt.getByRole('checkbox', { name: 'Activé' }).focus();
  await page.keyboard.press('Space');
  await receipt.getByLabel('Connexion').focus();
  await receipt.getByLabel('Connexion').selectOption('NETWORK');
  await receipt.getByLabel('Adresse IP').focus();
  // Typing into a field of the page is typing, not a scan.
  await page.keyboard.type('127.0.0.1', { delay: 4 });
  await receipt.getByLabel('Port').fill(String(printer.port));
  assert.ok(await shown(receipt.getByLabel('Adresse IP')), 'the address shows in full');
  await receipt.getByLabel(/Page de code/).fill('0');
  await receipt.getByLabel(/image/i).selectOption('never');
  assert.equal(await result.getByText('127.0.0.1').count(), 0, 'no scan from the address field');

  await receipt.getByRole('button', { name: 'Tester la connexion' }).focus();
  await page.keyboard.press('Enter');
  await receipt
    .getByTestId('probe-result')
    .getByText(/^Disponible · latence \d+ ms$/)
    .waitFor();

  await receipt.getByRole('button', { name: 'Imprimer un test' }).focus();
  await page.keyboard.press('Enter');
  await receipt.getByText(/^✓ 127\.0\.0\.1 · \d+ ms$/).waitFor();
  const job = await printer.nextJob(1);
  assert.deepEqual(job.subarray(0, 2), ESC_INIT, 'the job starts by resetting the printer');
  assert.ok(job.includes(Buffer.from('PRINT TEST')), 'the test receipt was printed');
  assert.ok(job.includes(Buffer.from('0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ')));
  assert.ok(!job.includes(DRAWER_PULSE), 'a test receipt never opens the drawer');

  // The drawer test works before saving, with the printer on screen.
  const drawer = section(page, 'Tiroir-caisse');
  await drawer.getByRole('checkbox', { name: 'Activé' }).focus();
  await page.keyboard.press('Space');
  await drawer.getByRole('button', { name: 'Ouvrir le tiroir' }).focus();
  await page.keyboard.press('Enter');
  await drawer.getByText(/^✓ 127\.0\.0\.1 · \d+ ms$/).waitFor();
  assert.ok((await printer.nextJob(2)).includes(DRAWER_PULSE), 'the drawer got its pulse');

  await page.keyboard.press('Control+s');
  await page.getByText('Enregistré').waitFor();

  await page.getByRole('heading', { level: 1 }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: `${SHOTS}hardware-fr.png`, fullPage: true });
  await page.context().close();

  // Stored: a new visit finds the printer as it was saved.
  const again = await openHardware();
  const stored = section(again, 'Imprimante de tickets');
  assert.equal(await stored.getByLabel('Adresse IP').inputValue(), '127.0.0.1');
  assert.equal(await stored.getByLabel('Port').inputValue(), String(printer.port));
  assert.equal(await section(again, 'Tiroir-caisse').getByRole('checkbox').isChecked(), true);
  await again.context().close();
});

test('saving a drawer without an ESC/POS printer is refused with the reason', async () => {
  const page = await openHardware();
  const receipt = section(page, 'Imprimante de tickets');
  if (!(await receipt.getByRole('checkbox', { name: 'Activé' }).isChecked())) {
    await receipt.getByRole('checkbox', { name: 'Activé' }).check();
  }
  await receipt.getByLabel('Protocole').selectOption('DRIVER');
  assert.equal(await receipt.getByLabel('Connexion').inputValue(), 'WINDOWS_DRIVER');
  await receipt.getByRole('textbox', { name: 'Imprimante' }).fill('POS-80');
  const drawer = section(page, 'Tiroir-caisse');
  if (!(await drawer.getByRole('checkbox').isChecked())) await drawer.getByRole('checkbox').check();
  await page.keyboard.press('Control+s');
  await page
    .getByRole('alert')
    .getByText(/tiroir-caisse nécessite/)
    .waitFor();
  // Back to ESC/POS: the queue in raw mode, not the network.
  await receipt.getByLabel('Protocole').selectOption('ESC_POS');
  assert.equal(await receipt.getByLabel('Connexion').inputValue(), 'WINDOWS_RAW');
  await page.context().close();
});

test('in Arabic at 1024×640 the hardware screen mirrors and clips nothing', async () => {
  const page = await openHardware({ viewport: SMALL, locale: 'ar' });
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  await page.getByRole('heading', { name: 'العتاد ومركز الاختبار' }).waitFor();
  // The printer saved by the first test: its address must show in full.
  await page.getByRole('textbox', { name: 'عنوان IP' }).fill('192.168.100.250');
  const clipped = await page.evaluate(() =>
    [...document.querySelectorAll('main *')]
      .filter(
        (e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible',
      )
      .map((e) => e.className || e.tagName),
  );
  assert.deepEqual(clipped, [], 'no element cuts its content off');
  const overflow = await page.evaluate(
    () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
  );
  assert.ok(overflow <= 0, 'the page does not scroll sideways');
  for (const s of await page.locator('.hardware-section').all()) {
    const box = await s.boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= SMALL.width, 'each section is within the width');
  }
  await page.getByRole('heading', { level: 1 }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: `${SHOTS}hardware-ar.png`, fullPage: true });
  await page.context().close();
});

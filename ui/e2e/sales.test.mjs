// Yesterday's sale at the sales screen through the real host: a cashier finds it by its
// number, reprints it (the copy banner reaches the printer), takes one line back with restock
// and the stock comes back; the screen in French, Arabic and English at 1024×640, saved as
// screenshots under the build folder.
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { hostInThePast, launchBrowser, startHost } from './support/harness.mjs';
import { networkReceiptPrinter, startReceiptPrinter } from './support/receipt_printer.mjs';

const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const CASHIER = { name: 'Lina Bouzid', pin: '5678' };
const COLA = '6139000000117';
const WATER = '6139000000339';
const COPY_BANNER = '*** DUPLICATA / COPY ***';
const HOUR = 3600;
// The shop's zone (Africa/Algiers) is UTC+1 all year.
const ALGIERS = HOUR * 1000;

const BIN =
  process.env.QUORVEL_BIN ?? new URL('../../../build/bin/quorvel', import.meta.url).pathname;
const SHOTS = join(dirname(dirname(BIN)), 'screenshots');

let host;
let browser;
let printer;
let dataDir;
let ownerToken;
let receiptNumber;

// How far back the host runs so that the sale falls yesterday in Algiers, half an hour before
// midnight, and is less than a day old for the cashier's return (no manager needed). In the
// last quarter of an hour of the day no such moment exists; the owner then takes the return.
function pastOffsetSeconds() {
  const sinceMidnight = ((Date.now() + ALGIERS) % (24 * HOUR * 1000)) / 1000;
  return sinceMidnight + HOUR / 2;
}
const DATE_LABEL = { fr: 'Date', en: 'Date', ar: 'التاريخ' };
// Yesterday's host clock as it started, a little before the sale: read once, so that a run
// going past midnight still looks for the sale on the day it was made.
let yesterdayStart;
const saleDayInAlgiers = () => new Date(yesterdayStart + ALGIERS).toISOString().slice(0, 10);
// The sale is younger than this start; a quarter of an hour is left for the test to reach
// the return.
const cashierMayReturn = () => Date.now() - yesterdayStart < (24 * HOUR - HOUR / 4) * 1000;

async function signInByRpc(target, user) {
  const users = await target.rpc('auth/listDeviceUsers');
  const id = users.find((u) => u.name === user.name).id;
  return (await target.rpc('auth/loginWithPin', { userId: id, pin: user.pin })).token;
}

before(async () => {
  printer = await startReceiptPrinter();
  dataDir = mkdtempSync(join(tmpdir(), 'quorvel-e2e-sales-'));
  // Yesterday evening: the shop is set up, the register opened and a sale rung up and printed.
  const behind = pastOffsetSeconds();
  yesterdayStart = Date.now() - behind * 1000;
  const yesterday = await startHost(dataDir, { env: hostInThePast(behind) });
  try {
    await yesterday.rpc('app/boot');
    await yesterday.rpc('setup/seedDemo');
    const owner = await signInByRpc(yesterday, OWNER);
    const profile = await yesterday.rpc('hardware/getProfile', {}, owner);
    await yesterday.rpc(
      'hardware/setProfile',
      {
        profile: {
          ...profile,
          receiptPrinter: networkReceiptPrinter(printer.port),
        },
      },
      owner,
    );
    const cashier = await signInByRpc(yesterday, CASHIER);
    await yesterday.rpc('register/open', { openingFloat: 0 }, cashier);
    const cola = await yesterday.rpc('products/findByCode', { code: COLA }, cashier);
    const water = await yesterday.rpc('products/findByCode', { code: WATER }, cashier);
    const sale = await yesterday.rpc(
      'checkout/checkout',
      {
        lines: [
          { productId: cola.id, quantity: 2000 },
          { productId: water.id, quantity: 1000 },
        ],
        tenders: [{ method: 'CASH', amount: 20000 }],
      },
      cashier,
    );
    receiptNumber = sale.receiptNumber;
    const printed = await yesterday.rpc('receipts/printSale', { saleId: sale.saleId }, cashier);
    assert.equal(printed.ok, true);
    await printer.nextJob(1);
  } finally {
    await yesterday.stop({ keepData: true });
  }
  // Today: the same shop on the true clock.
  host = await startHost(dataDir);
  await host.rpc('app/boot');
  ownerToken = await signInByRpc(host, OWNER);
  browser = await launchBrowser();
  mkdirSync(SHOTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await host?.stop();
  await printer?.close();
  rmSync(dataDir, { recursive: true, force: true });
});

async function openSales({ user = CASHIER, locale, viewport = { width: 1024, height: 640 } } = {}) {
  const context = await browser.newContext({ viewport });
  if (locale) {
    await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  }
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(user.name) }).click();
  await page.keyboard.type(user.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL(/\/(pos|dashboard|register)\//);
  await page.locator('a[href="/sales/"]').first().click();
  await page.waitForURL('**/sales/');
  await page.getByTestId('sales-search').waitFor();
  return page;
}

const stockOfCola = async () =>
  (await host.rpc('products/findByCode', { code: COLA }, ownerToken)).stock;

test('a cashier finds yesterday’s sale by its number, reprints it and takes one piece back', async () => {
  const page = await openSales({ user: cashierMayReturn() ? CASHIER : OWNER });
  // Today has no sale yet: yesterday's is found by its number, all days at once.
  await page.getByText('Aucune vente').waitFor();
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.testid), 'sales-search');
  await page.keyboard.type(receiptNumber.slice(-6));
  await page.getByTestId('sale-row').filter({ hasText: receiptNumber }).waitFor();
  assert.equal(await page.getByTestId('sale-row').count(), 1);
  await page.keyboard.press('Enter');
  const detail = page.getByRole('dialog', { name: new RegExp(receiptNumber) });
  await detail.waitFor();
  assert.equal(await detail.getByTestId('sale-line').count(), 2);

  // Printed yesterday at the till: from here it is a copy, and the printer says so.
  await detail.getByRole('button', { name: /Réimprimer/ }).waitFor();
  await page.keyboard.press('p');
  await detail.getByRole('status').getByText('✓').waitFor();
  const copy = await printer.nextJob(2);
  assert.ok(copy.includes(Buffer.from(COPY_BANNER)), 'the reprint carries the copy banner');
  assert.ok(copy.includes(Buffer.from(receiptNumber)));

  const stockBefore = await stockOfCola();
  await page.keyboard.press('r');
  const giveBack = page.getByRole('dialog', { name: 'Retourner des articles' });
  await giveBack.waitFor();
  const cola = giveBack.getByTestId('return-line').first();
  await cola.getByRole('button', { name: /^\+ / }).click();
  assert.equal(await cola.getByTestId('return-qty').textContent(), '1');
  assert.equal(await cola.getByRole('checkbox').isChecked(), true);
  await giveBack.getByLabel(/Motif du retour/).fill('Bouteille abîmée');
  await page.keyboard.press('Enter');
  await giveBack.waitFor({ state: 'detached' });
  await detail.getByRole('status').getByText('Retour enregistré').waitFor();
  await detail.getByTestId('sale-return').first().waitFor();
  const returnReceipt = await printer.nextJob(3);
  assert.ok(!returnReceipt.includes(Buffer.from(COPY_BANNER)), 'a new return is no copy');
  assert.equal(await stockOfCola(), stockBefore + 1000);
  await page.screenshot({ path: join(SHOTS, 'sales-detail-fr.png') });

  // Back at the list, the row shows the refunded part under its total.
  await page.keyboard.press('Escape');
  await detail.waitFor({ state: 'detached' });
  const row = page.getByTestId('sale-row').first();
  await row.locator('.sales-refunded').waitFor();
  await page.context().close();
});

for (const [locale, dir] of [
  ['fr', 'ltr'],
  ['ar', 'rtl'],
  ['en', 'ltr'],
]) {
  test(`the sales screen in ${locale} fits 1024×640 without clipping`, async () => {
    const page = await openSales({ user: OWNER, locale });
    assert.equal(await page.evaluate(() => document.documentElement.dir), dir);
    await page.getByTestId('sales-search').fill(receiptNumber);
    await page.getByTestId('sale-row').first().waitFor();
    const overflow = await page.evaluate(
      () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
    );
    assert.equal(overflow, 0, 'no horizontal scrolling');
    await page.screenshot({ path: join(SHOTS, `sales-${locale}.png`) });
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor();
    const clipped = await page.evaluate(() => {
      const panel = document.querySelector('[role="dialog"]');
      const box = panel.getBoundingClientRect();
      return box.left < 0 || box.right > window.innerWidth || box.top < 0;
    });
    assert.equal(clipped, false, 'the detail stays inside the window');
    await page.screenshot({ path: join(SHOTS, `sales-detail-${locale}.png`) });

    // The day's closing of yesterday: the sale, the return taken today is not in it.
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await page.getByLabel(DATE_LABEL[locale]).fill(saleDayInAlgiers());
    // The closing is the last of the page's actions (the day's export comes before it).
    await page.locator('.page__actions button').last().click();
    const closing = page.getByTestId('day-closing');
    await closing.waitFor();
    assert.match(await closing.textContent(), /200[,.]00/);
    await page.screenshot({ path: join(SHOTS, `closing-${locale}.png`) });
    await page.context().close();
  });
}

// The settings screen through the real host: the owner opens a second store, adds a cashier
// with a PIN restricted to this store, and the cashier signs in; the owner changes the receipt
// footer and the next receipt carries it to the network printer; in Arabic at 1024 x 640
// nothing runs off the page. Screenshots in French and Arabic go to QUORVEL_SCREENSHOTS (or a
// temporary folder).
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';
import { networkReceiptPrinter, startReceiptPrinter } from './support/receipt_printer.mjs';

const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const NEW_CASHIER = {
  name: 'Sofiane Amrani',
  email: 'sofiane@example.dz',
  password: 'caisse-2027',
  pin: '2580',
};
const COLA = '6139000000117';
const FOOTER = 'Merci Sofiane, a demain';
const SHOTS = process.env.QUORVEL_SCREENSHOTS ?? join(tmpdir(), 'quorvel-screenshots');

let host;
let browser;
let printer;
let ownerToken;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  host = await startHost();
  browser = await launchBrowser();
  printer = await startReceiptPrinter({ within: 10000 });
  await host.rpc('app/boot');
  await host.rpc('setup/seedDemo');
  const users = await host.rpc('auth/listDeviceUsers');
  const owner = users.find((u) => u.name === OWNER.name);
  ({ token: ownerToken } = await host.rpc('auth/loginWithPin', {
    userId: owner.id,
    pin: OWNER.pin,
  }));
  const profile = await host.rpc('hardware/getProfile', {}, ownerToken);
  await host.rpc(
    'hardware/setProfile',
    {
      profile: {
        ...profile,
        receiptPrinter: networkReceiptPrinter(printer.port),
      },
    },
    ownerToken,
  );
  await host.rpc('register/open', { openingFloat: 0 }, ownerToken);
});

after(async () => {
  await browser?.close();
  await host?.stop();
  await printer?.close();
});

async function openApp({ viewport = { width: 1366, height: 800 }, locale } = {}) {
  const context = await browser.newContext({ viewport });
  if (locale) {
    await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  }
  const page = await context.newPage();
  await page.goto(host.url);
  return page;
}

async function signIn(page, user) {
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(user.name) }).click();
  await page.keyboard.type(user.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
}

// The administration group's tab in the top bar, as a user reaches it.
async function openSettings(page, tabName) {
  await page.getByRole('link', { name: /Réglages|الإعدادات|Settings/ }).click();
  await page.waitForURL('**/settings/');
  if (tabName) await page.getByRole('tab', { name: tabName }).click();
}

const overflows = (page) =>
  page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

test('an owner adds a cashier with a PIN restricted to this store, and the cashier signs in', async () => {
  const page = await openApp();
  await signIn(page, OWNER);
  await openSettings(page, 'Magasins');
  await page.getByLabel('Code magasin').fill('orn1');
  await page.getByLabel('Nom du magasin').fill('Oran Front de mer');
  await page.keyboard.press('Enter');
  await page.getByRole('cell', { name: 'ORN1' }).waitFor();

  await page.getByRole('tab', { name: 'Utilisateurs' }).click();
  await page.getByRole('button', { name: '+ Nouvel utilisateur' }).click();
  const dialog = page.getByRole('dialog', { name: 'Nouvel utilisateur' });
  // The name has the focus: the form is filled from the keyboard.
  await page.keyboard.type(NEW_CASHIER.name);
  await dialog.getByLabel(/^E-mail/).fill(NEW_CASHIER.email);
  await dialog.getByLabel(/^Mot de passe/).fill(NEW_CASHIER.password);
  await dialog.getByLabel(/^Code PIN/).fill(`${NEW_CASHIER.pin}x`);
  assert.equal(await dialog.getByLabel(/^Code PIN/).inputValue(), NEW_CASHIER.pin);
  await dialog.getByRole('checkbox', { name: /ALG1/ }).check();
  await page.screenshot({ path: join(SHOTS, 'settings-user-fr.png') });
  await dialog.getByRole('button', { name: 'Enregistrer' }).click();
  await dialog.waitFor({ state: 'detached' });
  const row = page.getByTestId('user-row').filter({ hasText: NEW_CASHIER.name });
  await row.waitFor();
  assert.match(await row.textContent(), /Caissier.*✓.*Actif/);

  const users = await host.rpc('admin/listUsers', {}, ownerToken);
  const stores = await host.rpc('stores/list', {}, ownerToken);
  const created = users.find((u) => u.email === NEW_CASHIER.email);
  assert.deepEqual(created.storeIds, [stores.find((s) => s.code === 'ALG1').id]);

  await page.getByRole('button', { name: 'Déconnexion' }).click();
  await signIn(page, NEW_CASHIER);
  assert.equal(await page.getByTestId('signed-in-user').textContent(), NEW_CASHIER.name);
  // A cashier does not manage settings: no such tab in the top bar.
  assert.equal(await page.getByRole('link', { name: /Réglages/ }).count(), 0);
  await page.context().close();
});

test('the owner changes the receipt footer and the next receipt prints it', async () => {
  const page = await openApp();
  await signIn(page, OWNER);
  await openSettings(page);
  // The version bar asks the host, which tells why it cannot check (no feed in this build).
  await page.getByRole('button', { name: 'Vérifier les mises à jour' }).click();
  await page.getByTestId('update-check').getByText('⚠ this build has no update feed').waitFor();
  await page.getByLabel('Pied du ticket').fill(FOOTER);
  await page.getByRole('button', { name: 'Enregistrer' }).first().click();
  await page.getByText('Enregistré').first().waitFor();
  await page.screenshot({ path: join(SHOTS, 'settings-business-fr.png'), fullPage: true });

  await page.getByRole('link', { name: /Vente/ }).first().click();
  await page.waitForURL('**/pos/');
  await page.getByTestId('pos-search').waitFor();
  const printed = printer.jobs.length;
  await page.keyboard.type(COLA, { delay: 4 });
  await page.keyboard.press('Enter');
  await page.getByTestId('cart-line').first().waitFor();
  await page.keyboard.press('F4');
  await page.getByRole('dialog', { name: /Encaisser/ }).waitFor();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'Vente terminée' }).waitFor();
  const job = await printer.nextJob(printed + 1);
  assert.ok(job, 'a receipt was printed');
  assert.ok(job.includes(Buffer.from(FOOTER)), 'the receipt carries the new footer');
  await page.context().close();
});

test('in Arabic at 1024 x 640 the settings tabs and the user editor fit the page', async () => {
  const page = await openApp({ viewport: { width: 1024, height: 640 }, locale: 'ar' });
  await signIn(page, OWNER);
  await openSettings(page);
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  await page.getByRole('tab').first().waitFor();
  assert.equal(await overflows(page), false);
  await page.screenshot({ path: join(SHOTS, 'settings-business-ar.png') });
  await page.getByRole('tab').nth(1).focus();
  await page.keyboard.press('Enter');
  await page.getByTestId('user-row').first().waitFor();
  assert.equal(await overflows(page), false);
  await page.getByTestId('user-row').first().getByRole('button').click();
  const dialog = page.getByRole('dialog');
  await dialog.waitFor();
  await dialog.locator('summary').click();
  const clipped = await dialog.evaluate((d) =>
    [...d.querySelectorAll('label, summary, legend, button')].some(
      (e) => e.scrollWidth > e.clientWidth + 1,
    ),
  );
  assert.equal(clipped, false, 'no label in the editor is cut off');
  await page.screenshot({ path: join(SHOTS, 'settings-user-ar.png') });
  await page.context().close();
});

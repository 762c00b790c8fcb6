// Setup and sign-in through the real host on a fresh data directory: the splash hands over to
// setup, the business is created in French, the owner signs in with the PIN and with the
// password, wrong PINs read as the catalogue text, and the language switch mirrors the page.
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

const OWNER = {
  name: 'Karim Benali',
  email: 'karim@elbaraka.dz',
  password: 'baraka-2024',
  pin: '4821',
};

let host;
let browser;

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await host?.stop();
});

async function openApp(init) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 800 } });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.goto(host.url);
  return page;
}

const documentDirection = (page) =>
  page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]);

async function signInWithPin(page, name, pin) {
  await page.getByRole('button', { name: new RegExp(name) }).click();
  await page.keyboard.type(pin);
  await page.keyboard.press('Enter');
}

test('a fresh device sets up its business, then the owner signs in with PIN and password', async () => {
  const page = await openApp();
  await page.waitForURL('**/setup/');
  await page.getByRole('heading', { name: 'Configuration de votre commerce' }).waitFor();

  await page.getByRole('button', { name: 'Créer le commerce' }).click();
  assert.equal(
    await page.getByRole('alert').textContent(),
    'Corrigez les champs signalés ci-dessous.',
  );

  await page.getByLabel('Nom du commerce').fill('Épicerie El Baraka');
  await page.getByLabel('Nom du magasin').fill('Alger Centre');
  await page.getByLabel('Code magasin').fill('alg1');
  await page.getByLabel('Votre nom').fill(OWNER.name);
  await page.getByLabel('E-mail').fill(OWNER.email);
  await page.getByLabel('Mot de passe').fill(OWNER.password);
  await page.getByLabel('Code PIN (facultatif)').fill(OWNER.pin);
  await page.getByRole('button', { name: 'Créer le commerce' }).click();

  await page.waitForURL('**/login/');
  await page.getByRole('heading', { name: 'Choisissez votre profil' }).waitFor();
  await signInWithPin(page, OWNER.name, OWNER.pin);
  await page.waitForURL('**/pos/');
  assert.equal(await page.getByTestId('signed-in-user').textContent(), OWNER.name);
  const footer = page.getByRole('contentinfo');
  await footer.getByText('Épicerie El Baraka').waitFor();
  await footer.getByText('Alger Centre').waitFor();
  await page.getByRole('banner').getByText('P01', { exact: true }).waitFor();

  await page.getByRole('button', { name: 'Déconnexion' }).click();
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: 'Connexion par mot de passe' }).click();
  await page.getByLabel('E-mail').fill(` ${OWNER.email.toUpperCase()} `);
  await page.getByLabel('Mot de passe').fill(OWNER.password);
  await page.getByRole('button', { name: 'Se connecter' }).click();
  await page.waitForURL('**/pos/');
  assert.equal(await page.getByTestId('signed-in-user').textContent(), OWNER.name);

  // The session lives in this page only: another window of the same device must sign in.
  const other = await openApp();
  await other.waitForURL('**/login/');
  await other.context().close();
  await page.context().close();
});

test('a wrong PIN shows the catalogue text and clears the keypad', async () => {
  const page = await openApp();
  await page.waitForURL('**/login/');
  await signInWithPin(page, OWNER.name, '0000');
  const alert = page.getByRole('alert');
  await alert.waitFor();
  assert.equal(await alert.textContent(), 'Identifiants incorrects.');
  assert.equal(await page.getByTestId('pin-display').textContent(), 'PIN');
  assert.equal(new URL(page.url()).pathname, '/login/');
  await page.context().close();
});

test('switching to Arabic mirrors the page at once and is kept for the device', async () => {
  const page = await openApp();
  await page.waitForURL('**/login/');
  assert.deepEqual(await documentDirection(page), ['fr', 'ltr']);
  await page.getByRole('button', { name: 'ع' }).click();
  assert.deepEqual(await documentDirection(page), ['ar', 'rtl']);
  await page.getByRole('heading', { name: 'تسجيل الدخول' }).waitFor();

  await page.reload();
  await page.getByRole('heading', { name: 'اختر ملفك' }).waitFor();
  assert.deepEqual(await documentDirection(page), ['ar', 'rtl']);
  // Mirrored: the keypad side of the sign-in card now stands at the left.
  await page.getByRole('button', { name: new RegExp(OWNER.name) }).click();
  const tile = await page.getByRole('button', { name: new RegExp(OWNER.name) }).boundingBox();
  const keypad = await page.getByRole('group', { name: new RegExp(OWNER.name) }).boundingBox();
  assert.ok(keypad.x < tile.x, 'the keypad is at the start edge of a right-to-left page');
  await page.context().close();
});

test('a stored unknown language falls back to French', async () => {
  const page = await openApp(() => window.localStorage.setItem('pos.locale', 'xx'));
  await page.waitForURL('**/login/');
  await page.getByRole('heading', { name: 'Connexion', exact: true }).waitFor();
  assert.deepEqual(await documentDirection(page), ['fr', 'ltr']);
  await page.context().close();
});

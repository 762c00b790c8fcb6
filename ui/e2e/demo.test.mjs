// The demonstration business from the setup screen: one click fills the fresh device, the
// screen says the demo's sign-ins, and the demo cashier signs in with the PIN it showed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

// The demo accounts as the demo seed sets them up.
const DEMO_OWNER = 'Yacine Meziane';
const DEMO_CASHIER = { name: 'Lina Bouzid', pin: '5678' };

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

test('loading the demo from the setup screen lets the demo cashier sign in', async () => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 800 } });
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForURL('**/setup/');

  await page.getByRole('button', { name: 'Charger des données de démonstration' }).click();
  const accounts = page.getByTestId('demo-accounts');
  await accounts.waitFor();
  const listed = await accounts.textContent();
  for (const text of [DEMO_OWNER, '1234', DEMO_CASHIER.name, DEMO_CASHIER.pin, 'demo2024']) {
    assert.ok(listed.includes(text), `the demo's sign-ins name ${text}`);
  }
  await page.getByRole('button', { name: 'Continuer vers la connexion' }).click();
  await page.waitForURL('**/login/');
  await page.getByRole('heading', { name: 'Choisissez votre profil' }).waitFor();
  await page.getByRole('button', { name: new RegExp(DEMO_OWNER) }).waitFor();

  await page.getByRole('button', { name: new RegExp(DEMO_CASHIER.name) }).click();
  await page.keyboard.type(DEMO_CASHIER.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  assert.equal(await page.getByTestId('signed-in-user').textContent(), DEMO_CASHIER.name);
  await page.getByRole('contentinfo').getByText('Supérette Les Oliviers').waitFor();
  await context.close();
});

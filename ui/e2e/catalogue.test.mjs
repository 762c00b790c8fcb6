// A new owner fills the catalogue from its screen, through the real host: a category and a
// product made by keyboard, sold at the till, its stock adjusted and read on its stock card;
// a 50-row CSV with two bad rows imported with their line messages; the catalogue exported
// and the file on disk; a model in 3 sizes × 2 colours whose generated barcode sells one
// variant. Screenshots of the screen and its dialogs in French and Arabic at 1024×640 go to
// the build folder (screenshots/catalogue), and no page overflows sideways.
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

const OWNER = {
  name: 'Nassim Hadj',
  email: 'nassim@boutique.dz',
  password: 'boutique-2027',
  pin: '2468',
};
const JUICE = '6130000000015';
const BIN =
  process.env.QUORVEL_BIN ?? new URL('../../../build/bin/quorvel', import.meta.url).pathname;
const SHOTS = join(dirname(dirname(BIN)), 'screenshots', 'catalogue');

let host;
let browser;
let token;
const written = [];

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  host = await startHost();
  browser = await launchBrowser();
  await host.rpc('app/boot');
  await host.rpc('setup/createBusiness', {
    business: { name: 'Boutique Nassim' },
    store: { name: 'Oran', code: 'ORN1' },
    device: { code: 'P01' },
    owner: OWNER,
  });
  const users = await host.rpc('auth/listDeviceUsers');
  const owner = users.find((u) => u.name === OWNER.name);
  ({ token } = await host.rpc('auth/loginWithPin', { userId: owner.id, pin: OWNER.pin }));
  await host.rpc('register/open', { openingFloat: 0 }, token);
});

after(async () => {
  for (const path of written) rmSync(path, { force: true });
  await browser?.close();
  await host?.stop();
});

async function openApp({ locale, viewport = { width: 1024, height: 640 } } = {}) {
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
  return page;
}

async function goTo(page, route) {
  await page.locator(`nav a[href="${route}"]`).first().click();
  await page.waitForURL(`**${route}`);
}

async function shot(page, name) {
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
  const overflow = await page.evaluate(
    () => document.documentElement.scrollWidth - document.documentElement.clientWidth,
  );
  assert.ok(overflow <= 0, `${name} overflows sideways by ${overflow}px`);
}

async function scan(page, code) {
  await page.getByTestId('pos-search').focus();
  await page.keyboard.type(code, { delay: 4 });
  await page.keyboard.press('Enter');
}

async function sellScanned(page, code) {
  await goTo(page, '/pos/');
  await scan(page, code);
  await page.getByTestId('cart-line').first().waitFor();
  await page.keyboard.press('F4');
  await page.getByRole('dialog', { name: /Encaisser/ }).waitFor();
  await page.keyboard.press('Enter');
  const done = page.getByRole('dialog', { name: 'Vente terminée' });
  await done.waitFor();
  await page.keyboard.press('Enter');
  await done.waitFor({ state: 'detached' });
}

const rowOf = (page, name) => page.getByTestId('product-row').filter({ hasText: name });

test('a new owner makes a category and a product, sells it, adjusts and reads its stock', async () => {
  const page = await openApp();
  await goTo(page, '/products/');
  await shot(page, 'fr-products-empty');

  await page.getByRole('button', { name: '+ Nouvelle catégorie' }).click();
  await page.keyboard.type('Boissons');
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').waitFor({ state: 'detached' });

  await page.getByTestId('new-product').click();
  const form = page.getByRole('dialog', { name: 'Nouveau produit' });
  await form.waitFor();
  await page.keyboard.type('Jus d’orange 1 L');
  await form.getByLabel('Code-barres').fill(JUICE);
  await form.getByLabel('Prix d’achat').fill('95');
  await form.getByLabel('Prix de vente').fill('150,00');
  await form.getByLabel('Catégorie').selectOption({ label: 'Boissons' });
  await form.getByLabel('Stock initial').fill('10');
  await shot(page, 'fr-product-form');
  await form.getByLabel('Prix de vente').press('Enter');
  await form.waitFor({ state: 'detached' });
  const row = rowOf(page, 'Jus d’orange 1 L');
  await row.waitFor();
  assert.match(await row.textContent(), /Boissons/);
  assert.match(await row.textContent(), /37 %/);

  // A second product with the same barcode is refused, the field named.
  await page.getByTestId('new-product').click();
  await page.keyboard.type('Jus copie');
  await form.getByLabel('Code-barres').fill(JUICE);
  await form.getByLabel('Prix de vente').fill('120');
  await form.getByLabel('Prix de vente').press('Enter');
  await form
    .getByText(/Barcode already in use/)
    .first()
    .waitFor();
  assert.equal(await form.getByLabel('Code-barres').getAttribute('aria-invalid'), 'true');
  await page.keyboard.press('Escape');
  await form.waitFor({ state: 'detached' });

  await sellScanned(page, JUICE);
  await goTo(page, '/products/');
  await rowOf(page, 'Jus d’orange 1 L').getByText('9', { exact: true }).waitFor();

  await rowOf(page, 'Jus d’orange 1 L').getByRole('button', { name: 'Stock', exact: true }).click();
  const adjust = page.getByRole('dialog', { name: /Ajuster le stock/ });
  await adjust.waitFor();
  await page.keyboard.type('-2');
  await adjust.getByLabel('Motif').fill('Bouteilles cassées');
  await shot(page, 'fr-stock-adjust');
  await adjust.getByLabel('Motif').press('Enter');
  await adjust.waitFor({ state: 'detached' });
  await rowOf(page, 'Jus d’orange 1 L').getByText('7', { exact: true }).waitFor();

  await page.getByRole('button', { name: 'Fiche de stock Jus d’orange 1 L' }).click();
  const card = page.getByRole('dialog', { name: /Fiche de stock · Jus/ });
  await card.getByText('Bouteilles cassées').waitFor();
  assert.match(await card.textContent(), /Vente/);
  assert.match(await card.textContent(), /Stock initial/);
  await shot(page, 'fr-stock-card');
  await page.keyboard.press('Escape');

  await page.getByRole('button', { name: 'Étiquettes Jus d’orange 1 L' }).click();
  await page.getByTestId('labels-print').waitFor();
  await shot(page, 'fr-label-batch');
  await page.keyboard.press('Escape');
  await page.context().close();
});

test('the till’s unknown code opens the new-product form with that code filled in', async () => {
  const page = await openApp();
  await scan(page, '6130000000022');
  const panel = page.getByTestId('pos-not-found');
  await panel.waitFor();
  await panel.getByRole('button', { name: 'Créer le produit' }).click();
  await page.waitForURL('**/products/');
  const form = page.getByRole('dialog', { name: 'Nouveau produit' });
  await form.waitFor();
  assert.equal(await form.getByLabel('Code-barres').inputValue(), '6130000000022');
  await page.keyboard.type('Eau minérale 1,5 L');
  await form.getByLabel('Prix de vente').fill('45');
  await form.getByLabel('Prix de vente').press('Enter');
  await form.waitFor({ state: 'detached' });
  await rowOf(page, 'Eau minérale 1,5 L').waitFor();
  await page.context().close();
});

test('a 50-row CSV with two bad rows shows their line messages, then imports the rest', async () => {
  const lines = ['Nom;Prix vente;TVA;Stock;Catégorie'];
  for (let i = 1; i <= 50; i += 1) {
    if (i === 12) lines.push(';40,00;19;3;Épicerie');
    else if (i === 30) lines.push('Sucre 1 kg;abc;19;3;Épicerie');
    else lines.push(`Article ${String(i).padStart(2, '0')};${i},50;19;${i};Épicerie`);
  }
  const page = await openApp();
  await goTo(page, '/products/');
  await page.getByRole('button', { name: 'Importer un fichier', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Importer un fichier' });
  await dialog.getByTestId('import-file').setInputFiles({
    name: 'catalogue.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from(lines.join('\r\n'), 'utf8'),
  });
  const issues = dialog.getByTestId('import-issues');
  await issues.getByText(/Ligne 13/).waitFor();
  assert.match(await issues.textContent(), /Ligne 13 · — · name: required/);
  assert.match(await issues.textContent(), /Ligne 31 · Sucre 1 kg · sellingPrice: invalid "abc"/);
  assert.match(await dialog.textContent(), /48 valides/);
  await shot(page, 'fr-import-preview');
  await dialog.getByTestId('import-commit').click();
  await dialog.getByText(/48 importés/).waitFor();
  await dialog.getByRole('button', { name: 'Fermer' }).last().click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByTestId('products-search').fill('article 49');
  await rowOf(page, 'Article 49').waitFor();
  await page.locator('.products-table[data-answered="article 49"]').waitFor();
  assert.equal(await rowOf(page, 'Article 50').count(), 0);
  await page.getByTestId('products-search').fill('');
  await page.getByLabel('Catégorie', { exact: true }).selectOption({ label: 'Épicerie' });
  await rowOf(page, 'Article 01').waitFor();
  assert.equal(await rowOf(page, 'Jus d’orange').count(), 0);
  // Only the rows in view are drawn; scrolling to the end draws the last ones.
  assert.ok((await page.getByTestId('product-row').count()) < 48);
  await page.getByTestId('products-viewport').evaluate((e) => (e.scrollTop = e.scrollHeight));
  await rowOf(page, 'Article 50').waitFor();
  await page.context().close();
});

test('the catalogue is exported to files that exist, CSV and Excel', async () => {
  const page = await openApp();
  await goTo(page, '/products/');
  await page.getByRole('button', { name: 'CSV', exact: true }).click();
  const saved = page.getByText(/Fichier enregistré/);
  await saved.waitFor();
  const path = (await saved.locator('bdi').textContent()).trim();
  written.push(path);
  assert.ok(existsSync(path), `${path} exists`);
  const text = readFileSync(path, 'utf8');
  assert.match(text, /^\uFEFFSKU;Barcode;Name;/);
  assert.match(text, /Jus d’orange 1 L/);

  await page.getByRole('button', { name: 'Excel', exact: true }).click();
  await page.waitForFunction(() =>
    document.querySelector('.alert--ok bdi')?.textContent.trim().endsWith('.xlsx'),
  );
  const workbook = (await saved.locator('bdi').textContent()).trim();
  written.push(workbook);
  assert.equal(readFileSync(workbook).subarray(0, 2).toString(), 'PK');
  await page.context().close();
});

test('a model in 3 sizes × 2 colours sells one variant by its generated barcode', async () => {
  const page = await openApp();
  await goTo(page, '/products/');
  await page.getByRole('button', { name: '+ Nouveau modèle' }).click();
  const dialog = page.getByRole('dialog', { name: 'Nouveau modèle' });
  await page.keyboard.type('Robe de fête');
  await dialog.getByLabel('Prix de vente').fill('2900');
  await dialog.getByLabel('Tailles').fill('2 ans, 4 ans, 6 ans');
  await dialog.getByLabel('Couleurs').fill('Rose, Blanc');
  await dialog.getByLabel('Stock initial 4 ans · Rose').fill('5');
  assert.equal(await dialog.getByRole('textbox', { name: /^Stock initial/ }).count(), 6);
  await dialog.getByTestId('family-create').getByText('Créer · 6 déclinaisons').waitFor();
  await shot(page, 'fr-new-model');
  await dialog.getByTestId('family-create').click();
  await dialog.waitFor({ state: 'detached' });
  const card = page.getByRole('region', { name: 'Robe de fête' });
  await card.waitFor();
  await shot(page, 'fr-families');

  const [family] = await host.rpc('families/list', { query: 'robe' }, token);
  const variant = family.variants.find((v) => v.size === '4 ans' && v.color === 'Rose');
  assert.equal(variant.stock, 5000);
  await sellScanned(page, variant.barcode);
  const after = await host.rpc('families/get', { familyId: family.id }, token);
  assert.equal(after.variants.find((v) => v.productId === variant.productId).stock, 4000);
  await page.context().close();
});

test('the screen and its dialogs read right to left in Arabic without clipping', async () => {
  const page = await openApp({ locale: 'ar' });
  await goTo(page, '/products/');
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  await page.getByTestId('product-row').first().waitFor();
  await shot(page, 'ar-products');
  await page.getByTestId('new-product').click();
  await page.getByRole('dialog').waitFor();
  await shot(page, 'ar-product-form');
  await page.keyboard.press('Escape');
  await page.getByTestId('product-row').first().getByRole('button').nth(1).click();
  await page.getByRole('dialog').waitFor();
  await shot(page, 'ar-stock-adjust');
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: /موديل جديد/ }).click();
  await page.getByRole('dialog').waitFor();
  await shot(page, 'ar-new-model');
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: /الموديلات/ }).click();
  await page.getByTestId('families').waitFor();
  await shot(page, 'ar-families');
  await page.context().close();
});

// The till and the register as a shop meets them, on the demo business through the real host,
// in French and Arabic at both window sizes: every key answers (a refused one says why), the
// cash field opens selected, a search without result says so,
// counts follow the language's plural rules, signed figures read left to right in Arabic,
// every action is on screen at 1024×640; the receipt and the register's closing slip as the
// network printer receives them; screenshots for review in the build folder.
/* global document, window, NodeFilter -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';
import { networkReceiptPrinter, startReceiptPrinter } from './support/receipt_printer.mjs';

const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const CASHIER = { name: 'Lina Bouzid', pin: '5678' };
const COLA = '6139000000117'; // 80,00 DA
const WATER = '6139000000339'; // 40,00 DA
const SIZES = { large: { width: 1366, height: 800 }, small: { width: 1024, height: 640 } };
const SHOTS = join(
  dirname(process.env.QUORVEL_BIN ?? new URL('../../build/test/bin/x', import.meta.url).pathname),
  '..',
  'screenshots',
);

let host;
let browser;
let printer;
let ownerToken;

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
  printer = await startReceiptPrinter();
  mkdirSync(SHOTS, { recursive: true });
  await host.rpc('app/boot');
  await host.rpc('setup/seedDemo');
  const users = await host.rpc('auth/listDeviceUsers');
  const owner = users.find((u) => u.name === OWNER.name);
  ownerToken = (await host.rpc('auth/loginWithPin', { userId: owner.id, pin: OWNER.pin })).token;
  const profile = await host.rpc('hardware/getProfile', {}, ownerToken);
  await host.rpc(
    'hardware/setProfile',
    { profile: { ...profile, receiptPrinter: networkReceiptPrinter(printer.port) } },
    ownerToken,
  );
  await host.rpc('register/open', { openingFloat: 0 }, ownerToken);
});

after(async () => {
  await browser?.close();
  await host?.stop();
  await printer?.close();
});

async function openTill({ size = 'large', locale = 'fr', user = CASHIER } = {}) {
  const context = await browser.newContext({ viewport: SIZES[size] });
  await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(user.name) }).click();
  await page.keyboard.type(user.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  await page.getByTestId('pos-search').waitFor();
  return page;
}

async function scan(page, code) {
  await page.keyboard.type(code, { delay: 4 });
  await page.keyboard.press('Enter');
}

const lineCount = (page, n) =>
  page.waitForFunction(
    (count) => document.querySelectorAll('[data-testid="cart-line"]').length === count,
    n,
  );
const priced = (page) => page.waitForFunction(() => !document.querySelector('.pos-totals--stale'));

// The text of the alert of the main column, once it shows.
async function alertText(page, pattern) {
  const alert = page.locator('.pos__main [role="alert"]').filter({ hasText: pattern });
  await alert.first().waitFor();
  return alert.first().textContent();
}

// Every element matched lies inside the viewport (nothing of it clipped or scrolled away).
async function allInView(page, selector) {
  return page.evaluate((sel) => {
    const outside = [];
    for (const e of document.querySelectorAll(sel)) {
      const b = e.getBoundingClientRect();
      if (b.width === 0) continue;
      const inside =
        b.left >= 0 && b.top >= 0 && b.right <= window.innerWidth && b.bottom <= window.innerHeight;
      if (!inside) outside.push(`${e.textContent.trim()} ${JSON.stringify(b)}`);
    }
    return outside;
  }, selector);
}

test('a cashier sells by keyboard alone and every key answers', async () => {
  for (const size of ['large', 'small']) {
    const page = await openTill({ size });
    // With an empty cart a payment key says why it does nothing.
    await page.keyboard.press('F4');
    assert.match(await alertText(page, /panier est vide/), /Le panier est vide/);
    // A name that matches nothing says so.
    await page.keyboard.type('zzqx');
    await page.getByTestId('pos-no-match').getByText('Aucun produit ne correspond').waitFor();
    await page.keyboard.press('Escape');
    await scan(page, COLA);
    await lineCount(page, 1);
    await priced(page);
    assert.match(await page.locator('.pos-totals__row').first().textContent(), /1 article(?!s)/);
    // A cashier has no discount: the key says which permission is missing.
    await page.keyboard.press('F8');
    assert.match(await alertText(page, /Remises/), /autorisation « Remises »/);
    await scan(page, WATER);
    await lineCount(page, 2);
    await priced(page);
    assert.match(await page.locator('.pos-totals__row').first().textContent(), /2 articles/);

    // The cash field opens selected: typing replaces the amount offered.
    await page.keyboard.press('F4');
    const pay = page.getByRole('dialog', { name: 'Encaisser · Espèces' });
    const cash = pay.getByLabel('Montant reçu');
    await cash.waitFor();
    await page.waitForFunction(() => {
      const input = document.activeElement;
      return input?.tagName === 'INPUT' && input.value === '120,00';
    });
    if (size === 'large') await page.screenshot({ path: join(SHOTS, 'payment-fr.png') });
    await page.keyboard.type('200');
    assert.equal(await cash.inputValue(), '200');
    await pay.getByTestId('pos-change').getByText(/80,00/).waitFor();
    const printed = printer.jobs.length;
    await page.keyboard.press('Enter');
    const done = page.getByRole('dialog', { name: 'Vente terminée' });
    await done.waitFor();
    await printer.nextJob(printed + 1);
    // Escape closes the completed sale whatever holds the focus.
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Escape');
    await done.waitFor({ state: 'detached' });
    assert.equal(await page.getByTestId('cart-line').count(), 0);
    await page.context().close();
  }
});

for (const locale of ['fr', 'ar']) {
  test(`${locale}: at 1024×640 every action is on screen and a touch target`, async () => {
    const page = await openTill({ size: 'small', locale, user: OWNER });
    await scan(page, COLA);
    await scan(page, WATER);
    await lineCount(page, 2);
    // A weighed line beside the counted ones keeps the quantity column where it was.
    const qtyBefore = await page.locator('.pos-cart__stepper').first().boundingBox();
    await page.keyboard.type('dattes');
    await page.getByRole('option', { name: /Dattes/ }).waitFor();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog').waitFor();
    await page.keyboard.press('Enter');
    await lineCount(page, 3);
    await priced(page);
    const qtyAfter = await page.locator('.pos-cart__stepper').first().boundingBox();
    assert.ok(Math.abs(qtyAfter.x - qtyBefore.x) < 2, 'the quantity column stays put');
    const outside = await allInView(
      page,
      '.pos__side button, .pos__cart-foot button, .frame__top button, .frame__top a',
    );
    assert.deepEqual(outside, []);
    const small = await page.evaluate(() =>
      [
        ...document.querySelectorAll(
          '.pos__side button, .frame__top button, .language-switch button',
        ),
      ]
        .filter((b) => b.getBoundingClientRect().height < 44)
        .map((b) => b.textContent),
    );
    assert.deepEqual(small, []);
    // No label breaks onto a second line.
    const wrapped = await page.evaluate(() =>
      [...document.querySelectorAll('.pos__side .button')]
        .filter((b) => b.scrollWidth > b.clientWidth + 1)
        .map((b) => b.textContent),
    );
    assert.deepEqual(wrapped, []);
    await page.screenshot({ path: join(SHOTS, `till-${locale}-1024.png`) });
    await page.context().close();
  });
}

test('ar: counts follow the Arabic plural forms and signed figures keep their sign in front', async () => {
  const page = await openTill({ locale: 'ar', user: OWNER });
  await scan(page, COLA);
  await lineCount(page, 1);
  await priced(page);
  assert.match(await page.locator('.pos-totals__row').first().textContent(), /1 مادة/);
  await scan(page, WATER);
  await lineCount(page, 2);
  await priced(page);
  assert.match(await page.locator('.pos-totals__row').first().textContent(), /2 مادتان/);

  await page.keyboard.press('F8');
  await page.getByRole('dialog').waitFor();
  await page.keyboard.type('40');
  await page.keyboard.press('Enter');
  await page.locator('.pos-totals__row--discount').waitFor();
  await priced(page);
  // The minus sign is drawn left of the digits, as "−40,00" reads, inside right-to-left text.
  const order = await page.evaluate(() => {
    const figure = document.querySelector('.pos-totals__row--discount .amount');
    const walker = document.createTreeWalker(figure, NodeFilter.SHOW_TEXT);
    let text = walker.nextNode();
    while (text && !text.textContent.includes('−')) text = walker.nextNode();
    const at = (i) => {
      const r = document.createRange();
      r.setStart(text, i);
      r.setEnd(text, i + 1);
      return r.getBoundingClientRect().left;
    };
    const start = text.textContent.indexOf('−');
    return { text: text.textContent.slice(start), sign: at(start), digit: at(start + 1) };
  });
  assert.ok(order.text.startsWith('−'), order.text);
  assert.ok(
    order.sign < order.digit,
    `the sign stands before the digits: ${JSON.stringify(order)}`,
  );
  await page.screenshot({ path: join(SHOTS, 'till-ar.png') });
  await page.keyboard.press('F4');
  await page.getByRole('dialog').waitFor();
  await page.screenshot({ path: join(SHOTS, 'payment-ar.png') });
  await page.context().close();
});

test('en: the till and its payment dialog, for review', async () => {
  const page = await openTill({ locale: 'en' });
  await scan(page, COLA);
  await lineCount(page, 1);
  await priced(page);
  assert.match(await page.locator('.pos-totals__row').first().textContent(), /1 item(?!s)/);
  await page.screenshot({ path: join(SHOTS, 'till-en.png') });
  await page.keyboard.press('F4');
  await page.getByRole('dialog').waitFor();
  await page.screenshot({ path: join(SHOTS, 'payment-en.png') });
  await page.context().close();
  const fr = await openTill();
  await scan(fr, COLA);
  await lineCount(fr, 1);
  await priced(fr);
  await fr.screenshot({ path: join(SHOTS, 'till-fr.png') });
  await fr.context().close();
});

test('the printed receipt names the shop first, its weighed line with the unit', async () => {
  const page = await openTill({ user: OWNER });
  await page.keyboard.type('dattes');
  await page.getByRole('option', { name: /Dattes/ }).waitFor();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').waitFor();
  await page.keyboard.type('0,5');
  await page.keyboard.press('Enter');
  await lineCount(page, 1);
  await priced(page);
  const before = printer.jobs.length;
  await page.keyboard.press('F4');
  await page.getByRole('dialog', { name: 'Encaisser · Espèces' }).waitFor();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'Vente terminée' }).waitFor();
  const job = (await printer.nextJob(before + 1)).toString('latin1');
  const trading = job.indexOf('Supérette Les Oliviers');
  const legal = job.indexOf('SARL Les Oliviers Distribution');
  assert.ok(trading >= 0 && legal > trading, 'the trading name heads the receipt');
  assert.match(job, /0,5 kg x /);
  await page.context().close();
});

test('the register closes on Enter, shows its takings by tender and prints its Z slip', async () => {
  for (const locale of ['en', 'ar', 'fr']) {
    const page = await openTill({ size: 'small', locale, user: OWNER });
    await page.locator('a[href="/register/"]').first().click();
    await page.waitForURL('**/register/');
    await page.locator('.register-report').waitFor();
    await page.locator('.register-actions .button--primary').click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await page.waitForFunction(() => document.activeElement?.tagName === 'INPUT');
    await page.keyboard.type('100');
    await page.keyboard.press('Enter');
    const closed = page.getByTestId('register-closed');
    await closed.waitFor();
    // The closing keeps the focus and the view: its figures are read, not scrolled away.
    await page.waitForFunction(() => document.activeElement?.dataset.testid === 'register-closed');
    assert.deepEqual(
      await allInView(page, '[data-testid="register-closed"] .register-card__head'),
      [],
    );
    for (const id of ['report-sales', 'report-cash', 'report-card', 'report-credit']) {
      await closed.getByTestId(id).waitFor();
    }
    await page.screenshot({ path: join(SHOTS, `register-${locale}.png`), fullPage: true });
    if (locale === 'fr') {
      const before = printer.jobs.length;
      await closed.locator('.button--primary').click();
      const slip = (await printer.nextJob(before + 1)).toString('latin1');
      // The organization's language (French), the sales, the drawer and its count.
      for (const text of [
        'CLÔTURE DE CAISSE (Z)',
        'Total des ventes',
        'Carte',
        'Espèces comptées',
        '100,00',
      ]) {
        assert.ok(slip.includes(text), `the slip holds ${text}`);
      }
    } else {
      await host.rpc('register/open', { openingFloat: 0 }, ownerToken);
    }
    await page.context().close();
  }
});

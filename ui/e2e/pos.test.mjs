// A day at the till through the real host: a cashier signs in by PIN, scans, steps a quantity,
// attaches a customer, pays cash with change and the receipt reaches a network printer; a held
// sale survives a reload; the same sale in Arabic mirrors the page; a sale refused for lack of
// stock keeps its cart; points spent off a sale, a sale on a customer's account and a discount
// on the whole cart.
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, scan, startHost, waitForFocus, waitForValue } from './support/harness.mjs';
import { networkReceiptPrinter, startReceiptPrinter } from './support/receipt_printer.mjs';

const OWNER = { name: 'Yacine Meziane', pin: '1234' };
const CASHIER = { name: 'Lina Bouzid', pin: '5678' };
const COLA = '6139000000117'; // 80,00 DA
const WATER = '6139000000339'; // 40,00 DA
const MILK = '6139000000773'; // 110,00 DA
const TOOTHPASTE = '6139000001213'; // 4 in stock
const CUSTOMER = 'Amina Belkacem';
const LOYAL = 'Nadia Ferhat';
const ON_ACCOUNT = 'Karim Saidi';

let host;
let browser;
let printer;
let ownerToken;
// Customer ids by name, made by the owner before the tests.
const customerIds = {};

before(async () => {
  host = await startHost();
  browser = await launchBrowser();
  printer = await startReceiptPrinter();
  // The shell's boot runs the migrations before anything else.
  await host.rpc('app/boot');
  await host.rpc('setup/seedDemo');
  const users = await host.rpc('auth/listDeviceUsers');
  const owner = users.find((u) => u.name === OWNER.name);
  const { token } = await host.rpc('auth/loginWithPin', { userId: owner.id, pin: OWNER.pin }, null);
  const profile = await host.rpc('hardware/getProfile', {}, token);
  await host.rpc(
    'hardware/setProfile',
    {
      profile: {
        ...profile,
        receiptPrinter: { ...networkReceiptPrinter(printer.port), openDrawerOnCash: true },
      },
    },
    token,
  );
  ownerToken = token;
  await host.rpc('customers/create', { name: CUSTOMER, phone: '0555 12 34 56' }, token);
  for (const [name, creditLimit] of [
    [LOYAL, null],
    [ON_ACCOUNT, 50000],
  ]) {
    customerIds[name] = (await host.rpc('customers/create', { name, creditLimit }, token)).id;
  }
  await host.rpc('register/open', { openingFloat: 0 }, token);
});

after(async () => {
  await browser?.close();
  await host?.stop();
  await printer?.close();
});

async function openTill({ viewport = { width: 1366, height: 800 }, locale, user = CASHIER } = {}) {
  const context = await browser.newContext({ viewport });
  if (locale) {
    await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  }
  const page = await context.newPage();
  await page.goto(host.url);
  await signIn(page, user);
  return page;
}

async function signIn(page, user = CASHIER) {
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(user.name) }).click();
  await page.keyboard.type(user.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  await page.getByTestId('pos-search').waitFor();
}

const lines = (page) => page.getByTestId('cart-line');
const quantities = (page) => page.getByTestId('cart-qty').allTextContents();
const totalText = (page) =>
  page.locator('.pos-totals__figure').evaluate((e) => e.textContent.replace(/\s/g, ' '));

async function waitForTotal(page, pattern) {
  await page.waitForFunction(
    (source) =>
      new RegExp(source).test(
        document.querySelector('.pos-totals__figure')?.textContent.replace(/\s/g, ' ') ?? '',
      ) && !document.querySelector('.pos-totals--stale'),
    pattern.source,
  );
}

test('a cashier sells by keyboard: scans, a quantity, a customer, cash with change and the receipt', async () => {
  const page = await openTill();
  await waitForFocus(page, 'pos-search');
  await scan(page, COLA);
  await lines(page).first().waitFor();
  // Outside the search box the scanner detector catches the burst: nothing is typed anywhere.
  await page.locator('.pos__shortcuts').click();
  assert.notEqual(await page.evaluate(() => document.activeElement?.dataset.testid), 'pos-search');
  await scan(page, WATER);
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-line"]').length === 2,
  );
  assert.equal(await page.getByTestId('pos-search').inputValue(), '');
  await page.getByTestId('pos-search').focus();
  await scan(page, MILK);
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-line"]').length === 3,
  );

  // The milk line is selected: + adds a piece (the search box is empty).
  await page.keyboard.press('+');
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-qty"]')[2]?.textContent === '2',
  );
  assert.deepEqual(await quantities(page), ['1', '1', '2']);
  await waitForTotal(page, /^340,00 DA$/);

  await page.keyboard.press('F9');
  const picker = page.getByRole('dialog', { name: 'Client' });
  await picker.waitFor();
  await page.keyboard.type('Amina');
  await picker.getByRole('option', { name: new RegExp(CUSTOMER) }).waitFor();
  await page.keyboard.press('Enter');
  await picker.waitFor({ state: 'detached' });
  await page.getByTestId('pos-customer').getByText(CUSTOMER).waitFor();
  await waitForFocus(page, 'pos-search');

  await page.keyboard.press('F4');
  const pay = page.getByRole('dialog', { name: 'Encaisser · Espèces' });
  await pay.waitFor();
  assert.equal(await waitForValue(pay.getByLabel('Montant reçu'), '340,00'), '340,00');
  await page.keyboard.press('Control+a');
  await page.keyboard.type('500');
  await pay
    .getByTestId('pos-change')
    .getByText(/160,00/)
    .waitFor();
  await page.keyboard.press('Enter');

  const done = page.getByRole('dialog', { name: 'Vente terminée' });
  await done.waitFor();
  const receipt = await done.getByTestId('receipt-number').textContent();
  assert.match(receipt, /ALG1/);
  assert.match(await done.textContent(), /160,00/);
  const job = await printer.nextJob(1);
  assert.ok(job.includes(Buffer.from(receipt)), 'the printed receipt carries the sale number');
  assert.equal(await done.getByRole('button', { name: 'Nouvelle vente' }).count(), 1);
  assert.equal(await done.getByRole('button', { name: 'Réimprimer' }).count(), 0);

  await page.keyboard.press('Enter');
  await done.waitFor({ state: 'detached' });
  assert.equal(await lines(page).count(), 0);
  await waitForFocus(page, 'pos-search');
  await page.context().close();
});

test('a held sale is still there after a reload, and resumes into the cart', async () => {
  const page = await openTill();
  await scan(page, COLA);
  await scan(page, COLA);
  await page.waitForFunction(
    () => document.querySelector('[data-testid="cart-qty"]')?.textContent === '2',
  );
  await waitForTotal(page, /^160,00 DA$/);
  await page.keyboard.press('F3');
  await page.getByTestId('pos-held').waitFor();
  assert.equal(await lines(page).count(), 0);

  await page.reload();
  await signIn(page);
  const held = page.getByTestId('pos-held');
  await held.getByRole('button', { name: /Ticket 1/ }).click();
  await lines(page).first().waitFor();
  assert.deepEqual(await quantities(page), ['2']);
  await waitForTotal(page, /^160,00 DA$/);
  assert.equal(await held.count(), 0);
  await page.context().close();
});

test('in Arabic the till mirrors, amounts keep their digits and the same sale completes', async () => {
  const page = await openTill({ viewport: { width: 1024, height: 640 }, locale: 'ar' });
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');
  assert.equal(await page.getByTestId('pos-search').getAttribute('dir'), 'auto');
  await scan(page, COLA);
  await scan(page, WATER);
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-line"]').length === 2,
  );
  await page.waitForFunction(() => !document.querySelector('.pos-totals--stale'));
  // Mirrored: the side panel with the totals stands at the left of the cart.
  const cart = await page.locator('.pos__main').boundingBox();
  const side = await page.locator('.pos__side').boundingBox();
  assert.ok(side.x < cart.x, 'the side panel is at the start edge of a right-to-left page');
  // 120,00 in Arabic digits, read in order inside an isolated figure.
  const total = await totalText(page);
  assert.match(total, /١٢٠٫٠٠|120[,.]00/);
  const payButton = page.getByRole('button', { name: /نقدًا/ }).first();
  const box = await payButton.boundingBox();
  assert.ok(box && box.y + box.height <= 640, 'the cash button is on screen at 1024×640');
  assert.ok(box.height >= 44, 'the cash button is a touch target');
  // Every till action is in view without scrolling the side panel, and is a touch target.
  const panelOverflow = await page
    .locator('.pos__side')
    .evaluate((e) => e.scrollHeight - e.clientHeight);
  assert.ok(panelOverflow <= 0, 'the side panel does not scroll at 1024×640');
  for (const button of await page.locator('.pos__side button, .pos__cart-foot button').all()) {
    const b = await button.boundingBox();
    assert.ok(b.y + b.height <= 640 && b.height >= 44, `${await button.textContent()} in view`);
  }

  await page.keyboard.press('F4');
  const pay = page.getByRole('dialog');
  await pay.getByLabel('المبلغ المستلم').waitFor();
  await page.keyboard.press('Enter');
  await page.getByTestId('receipt-number').waitFor();
  await page.context().close();
});

test('a line beyond the stock shows its shortage as it is added and holds payment back', async () => {
  const page = await openTill();
  for (let i = 0; i < 5; i++) await scan(page, TOOTHPASTE);
  await page.waitForFunction(
    () => document.querySelector('[data-testid="cart-qty"]')?.textContent === '5',
  );
  await waitForTotal(page, /^1 100,00 DA$/);
  const short = page.getByTestId('cart-line-short');
  await short.getByText(/Stock insuffisant/).waitFor();
  assert.match(await short.textContent(), /4/);
  // The cashier is told why payment waits, and nothing opens.
  await page.keyboard.press('F4');
  await page
    .locator('.pos__main [role="alert"]')
    .getByText(/dépasse le stock/)
    .first()
    .waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);
  assert.deepEqual(await quantities(page), ['5']);
  await page.keyboard.press('-');
  await short.waitFor({ state: 'detached' });
  await page.context().close();
});

test('a weighed product asks for its quantity, one line per weighing, stepped by tenths', async () => {
  const page = await openTill();
  const weigh = async (typed) => {
    await page.keyboard.type('dattes');
    await page.getByRole('option', { name: /Dattes Deglet Nour/ }).waitFor();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Dattes Deglet Nour au kilo' });
    await dialog.getByLabel('Quantité (kg)').waitFor();
    if (typed) await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
  };
  await weigh('0,25');
  await weigh(null);
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-line"]').length === 2,
  );
  assert.deepEqual(await quantities(page), ['0,25 kg', '1 kg']);
  await page.keyboard.press('-');
  await page.waitForFunction(
    () => document.querySelectorAll('[data-testid="cart-qty"]')[1]?.textContent === '0,9 kg',
  );
  await waitForTotal(page, /^1 035,00 DA$/);
  await page.context().close();
});

// F9, the first letters of the name, Enter: the customer is on the sale.
async function chooseCustomer(page, name) {
  await page.keyboard.press('F9');
  const picker = page.getByRole('dialog', { name: 'Client' });
  await picker.waitFor();
  await page.keyboard.type(name.split(' ')[0]);
  await picker.getByRole('option', { name: new RegExp(name) }).waitFor();
  await page.keyboard.press('Enter');
  await picker.waitFor({ state: 'detached' });
  await page.getByTestId('pos-customer').getByText(name).waitFor();
}

// A dialog's field takes the focus once the dialog is up; keys typed before would go elsewhere.
async function focusedInDialog(page) {
  await page.waitForFunction(
    () =>
      document.activeElement?.tagName === 'INPUT' &&
      document.activeElement.closest('[aria-modal="true"]'),
  );
}

// Pays the amount offered in the cash dialog and answers the recorded sale.
async function payExactCash(page, offered) {
  await page.keyboard.press('F4');
  const pay = page.getByRole('dialog', { name: 'Encaisser · Espèces' });
  await pay.waitFor();
  assert.equal(await pay.getByLabel('Montant reçu').inputValue(), offered);
  await page.keyboard.press('Enter');
  return finishedSale(page);
}

async function finishedSale(page) {
  const done = page.getByRole('dialog', { name: 'Vente terminée' });
  await done.waitFor();
  const receiptNumber = await done.getByTestId('receipt-number').textContent();
  await page.keyboard.press('Enter');
  await done.waitFor({ state: 'detached' });
  return host.rpc('sales/findByReceiptNumber', { receiptNumber }, ownerToken);
}

test('points are offered for the customer, spent off the total and earned on what is paid', async () => {
  const settings = { enabled: true, amountPerPoint: 1000, pointValue: 100, minRedeem: 10 };
  await host.rpc('loyalty/saveSettings', settings, ownerToken);
  const customerId = customerIds[LOYAL];
  await host.rpc('loyalty/adjust', { customerId, points: 80, reason: 'Bienvenue' }, ownerToken);
  try {
    const page = await openTill();
    await scan(page, MILK);
    await waitForTotal(page, /^110,00 DA$/);
    await chooseCustomer(page, LOYAL);
    const box = page.getByTestId('pos-customer');
    await box
      .getByText(/80\s+points/)
      .first()
      .waitFor();
    // All 80 points (80,00 DA) fit under the 110,00 DA total.
    await box.getByRole('button', { name: /Utiliser 80 points/ }).click();
    await waitForTotal(page, /^30,00 DA$/);
    const sale = await payExactCash(page, '30,00');
    assert.equal(sale.total, 3000);
    assert.equal(sale.customerId, customerId);
    // 80 spent, 3 earned on the 30,00 DA paid.
    assert.equal((await host.rpc('loyalty/balance', { customerId }, ownerToken)).points, 3);
    await page.context().close();
  } finally {
    await host.rpc('loyalty/saveSettings', { ...settings, enabled: false }, ownerToken);
  }
});

test('a sale on account puts the rest after a cash part on the customer, within the limit', async () => {
  const page = await openTill();
  await scan(page, COLA);
  await scan(page, MILK);
  await waitForTotal(page, /^190,00 DA$/);
  await chooseCustomer(page, ON_ACCOUNT);
  await page.keyboard.press('F10');
  const credit = page.getByRole('dialog', { name: 'Encaisser · À crédit' });
  await credit.waitFor();
  await focusedInDialog(page);
  await page.keyboard.type('40');
  await credit
    .getByText(/150,00/)
    .first()
    .waitFor();
  await page.keyboard.press('Enter');
  const sale = await finishedSale(page);
  assert.equal(sale.total, 19000);
  const customer = await host.rpc(
    'customers/get',
    { customerId: customerIds[ON_ACCOUNT] },
    ownerToken,
  );
  assert.equal(customer.balance, 15000);

  // 150,00 DA owed of a 500,00 DA limit: 440,00 DA more on account is refused in the dialog.
  for (let i = 0; i < 4; i++) await scan(page, MILK);
  await page.waitForFunction(
    () => document.querySelector('[data-testid="cart-qty"]')?.textContent === '4',
  );
  await waitForTotal(page, /^440,00 DA$/);
  await chooseCustomer(page, ON_ACCOUNT);
  await page.keyboard.press('F10');
  await credit.waitFor();
  await credit.getByRole('alert').waitFor();
  assert.equal(await credit.getByRole('button', { name: /Valider la vente/ }).isDisabled(), true);
  await page.keyboard.press('Escape');
  await credit.waitFor({ state: 'detached' });
  await page.context().close();
});

test('a discount on the whole cart lowers the total that is paid and recorded', async () => {
  // Discounts are not a cashier's: the owner sells.
  const page = await openTill({ user: OWNER });
  await scan(page, COLA);
  await scan(page, WATER);
  await waitForTotal(page, /^120,00 DA$/);
  await page.keyboard.press('F8');
  const dialog = page.getByRole('dialog', { name: 'Remise sur le panier' });
  await dialog.waitFor();
  await focusedInDialog(page);
  await page.keyboard.type('20');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  await waitForTotal(page, /^100,00 DA$/);
  const sale = await payExactCash(page, '100,00');
  assert.equal(sale.total, 10000);
  assert.equal(sale.discount, 2000);
  await page.context().close();
});

test('a scanner that sends a prefix before each code finds the product, in the search box or not', async () => {
  const profile = await host.rpc('hardware/getProfile', {}, ownerToken);
  const withPrefix = { ...profile, scanner: { ...profile.scanner, prefix: ']E0' } };
  await host.rpc('hardware/setProfile', { profile: withPrefix }, ownerToken);
  try {
    const page = await openTill();
    await page.locator('.pos__shortcuts').first().click();
    await scan(page, `]E0${COLA}`);
    await lines(page).first().waitFor();
    await page.getByTestId('pos-search').focus();
    await scan(page, `]E0${WATER}`);
    await page.waitForFunction(
      () => document.querySelectorAll('[data-testid="cart-line"]').length === 2,
    );
    await waitForTotal(page, /^120,00 DA$/);
    assert.equal(await page.getByTestId('pos-not-found').count(), 0);
    await page.context().close();
  } finally {
    await host.rpc('hardware/setProfile', { profile }, ownerToken);
  }
});

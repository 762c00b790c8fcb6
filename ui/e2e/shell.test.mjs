// The first run of a new shop and the signed-in frame through the real host: setup problems
// beside their fields in Arabic on a small screen, the demo cashier's navigation and the guard,
// the palette and shortcuts, and a whole register session from opening to the counted close.
/* global document, window, PopStateEvent -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

const DEMO_OWNER = { name: 'Yacine Meziane', pin: '1234' };
const DEMO_CASHIER = { name: 'Lina Bouzid', pin: '5678' };
const SMALL = { width: 1024, height: 640 };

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

async function openApp(viewport = { width: 1366, height: 800 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(host.url);
  return page;
}

async function signIn(page, { name, pin }) {
  await page.waitForURL('**/login/');
  await page.getByRole('button', { name: new RegExp(name) }).click();
  await page.keyboard.type(pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
}

const fieldError = (page, label) =>
  page.getByLabel(label).evaluate((input) => {
    const ids = (input.getAttribute('aria-describedby') ?? '').split(' ').filter(Boolean);
    return [
      input.getAttribute('aria-invalid'),
      ids.map((id) => document.getElementById(id)?.textContent),
    ];
  });

const withinWindow = async (locator) => {
  const box = await locator.boundingBox();
  return box !== null && box.y >= 0 && box.y + box.height <= SMALL.height;
};

test('setup shows every problem beside its field in Arabic on a 1024×640 screen', async () => {
  const page = await openApp(SMALL);
  await page.waitForURL('**/setup/');
  await page.getByRole('button', { name: 'ع' }).click();
  const create = page.getByRole('button', { name: 'إنشاء المؤسسة' });
  const demo = page.getByRole('button', { name: 'تحميل بيانات تجريبية' });
  assert.ok(await withinWindow(create), 'the create button is on screen');
  assert.ok(await withinWindow(demo), 'the demo button is on screen');

  // Free text follows what is typed; addresses, codes and numbers stay left to right.
  assert.equal(await page.getByLabel('اسم المؤسسة').getAttribute('dir'), 'auto');
  assert.equal(await page.getByLabel(/^البريد الإلكتروني/).getAttribute('dir'), 'ltr');
  assert.equal(await page.getByLabel(/^رمز المتجر/).getAttribute('dir'), 'ltr');
  await page.getByLabel('اسم المؤسسة').fill('بقالة البركة');
  await create.click();
  assert.equal(await page.getByRole('alert').textContent(), 'صحّح الحقول المشار إليها أدناه.');
  assert.deepEqual(await fieldError(page, /^اسمك/), ['true', ['حقل إلزامي']]);
  assert.deepEqual(await fieldError(page, /^كلمة المرور/), ['true', ['8 أحرف على الأقل']]);
  const [valid] = await fieldError(page, 'اسم المؤسسة');
  assert.equal(valid, null);
  assert.ok(await withinWindow(create), 'the create button stays on screen');

  await demo.click();
  await page.getByTestId('demo-accounts').waitFor();
  await page.getByRole('button', { name: 'المتابعة إلى تسجيل الدخول' }).click();
  await page.waitForURL('**/login/');
  await page.context().close();
});

test('the demo cashier signs in on a small screen and is kept to the pages of the role', async () => {
  const page = await openApp(SMALL);
  await page.waitForURL('**/login/');
  const tile = page.getByRole('button', { name: new RegExp(DEMO_CASHIER.name) });
  await tile.waitFor();
  // The keypad holds the focus from the start; a profile is one click (or Shift+Tab) away.
  await page.waitForFunction(() => document.activeElement?.classList.contains('pin-keypad'));
  assert.match(await tile.textContent(), /Caissier/);
  await tile.click();
  const keypad = page.getByRole('group', { name: new RegExp(DEMO_CASHIER.name) });
  const before = await keypad.boundingBox();
  await page.keyboard.type('0000');
  await page.keyboard.press('Enter');
  await page.getByRole('alert').waitFor();
  // The error takes no room of its own and the whole keypad stays on screen.
  assert.deepEqual(await keypad.boundingBox(), before);
  assert.ok(await withinWindow(keypad), 'the keypad is whole on screen');
  await tile.click();
  await page.keyboard.type(DEMO_CASHIER.pin);
  await page.keyboard.press('Enter');
  await page.waitForURL('**/pos/');
  // The address changes before the signed-in frame is drawn.
  await page.getByTestId('pos-search').waitFor();
  const tabs = page.getByRole('navigation').first().getByRole('link');
  // A cashier sees the customers and the catalogue (product.view), none of its managing actions.
  assert.deepEqual(await tabs.allTextContents(), ['1Vente', '2Clients', '3Produits']);
  await page
    .getByRole('navigation', { name: 'Vente' })
    .getByRole('link', { name: 'Caisse' })
    .click();
  await page.waitForURL('**/register/');
  await page.getByRole('heading', { name: 'Ouvrir la caisse' }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Entrée d’espèces' }).count(), 0);

  // A typed address of a page the role may not open goes back to the cashier's own page.
  await page.evaluate(() => {
    window.history.pushState(null, '', '/settings/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await page.waitForURL('**/pos/');
  await page.getByTestId('pos-search').waitFor();
  await page.context().close();
});

test('Ctrl+K opens the palette, typing narrows it, Enter opens the page and Escape closes', async () => {
  const page = await openApp();
  await signIn(page, DEMO_OWNER);
  await page.keyboard.press('Control+k');
  const input = page.getByRole('combobox', { name: 'Aller à…' });
  await input.waitFor();
  await page.keyboard.type('zz');
  await page.getByText('Aucune page ne correspond').waitFor();
  await input.fill('CAI');
  await page.getByRole('option', { name: 'Caisse' }).waitFor();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await page.waitForURL('**/register/');

  await page.getByRole('button', { name: /Aller à/ }).click();
  await input.waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });

  // The router moves a task or more after the key press.
  await page.keyboard.press('Alt+1');
  await page.waitForURL('**/pos/');
  await page.context().close();
});

test('the owner opens the register, takes cash in and closes it with the difference shown', async () => {
  const page = await openApp();
  await signIn(page, DEMO_OWNER);
  await page
    .getByRole('navigation', { name: 'Vente' })
    .getByRole('link', { name: 'Caisse' })
    .click();
  await page.waitForURL('**/register/');
  const footerState = page.getByTestId('register-state');
  await page.getByLabel('Fond de caisse').fill('5 000');
  await page.getByRole('button', { name: 'Ouvrir la caisse' }).click();
  await page.getByRole('heading', { name: '● Caisse ouverte' }).waitFor();
  await page.getByText('● Caisse ouverte').last().waitFor();
  assert.equal(await footerState.textContent(), '● Caisse ouverte');

  await page.getByRole('button', { name: 'Entrée d’espèces' }).click();
  const movement = page.getByRole('dialog', { name: 'Entrée d’espèces' });
  await movement.getByLabel(/Montant/).fill('200');
  await movement.getByLabel(/Motif/).fill('Monnaie');
  await movement.getByRole('button', { name: 'Confirmer' }).click();
  await movement.waitFor({ state: 'detached' });
  await page.getByRole('row', { name: /Espèces attendues\s*5\s200,00\sDA/ }).waitFor();

  await page.getByRole('button', { name: 'Clôturer la caisse' }).click();
  const closing = page.getByRole('dialog', { name: 'Clôturer la caisse' });
  await closing.getByLabel(/Espèces comptées/).fill('5100');
  // The counted amount is read by the host: the difference follows its answer.
  await closing
    .getByTestId('closing-check')
    .filter({ hasText: /Écart\s-100,00\sDA/ })
    .waitFor();
  await closing.getByRole('button', { name: 'Clôturer la caisse' }).click();
  await page.getByRole('heading', { name: 'Caisse clôturée' }).waitFor();
  assert.match(await page.getByTestId('closing-difference').textContent(), /-100,00\sDA/);
  await page.getByLabel('Fond de caisse').waitFor();
  await page.waitForFunction(
    () =>
      document.querySelector('[data-testid="register-state"]')?.textContent === '● Caisse fermée',
  );
  await page.context().close();
});

// The first minutes on a fresh device, at the smallest window (1024×640), in French and Arabic:
// a refused setup puts each reason beside its field in view, the first refused field focused;
// a code longer than the host keeps is refused as typed, never cut; the PIN field's label and
// the till's default name read in the interface language.
/* global document, window -- used inside functions that run in the page */
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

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

async function openSetup(locale) {
  const context = await browser.newContext({ viewport: SMALL });
  if (locale) {
    await context.addInitScript((l) => window.localStorage.setItem('pos.locale', l), locale);
  }
  const page = await context.newPage();
  await page.goto(host.url);
  await page.waitForURL('**/setup/');
  return page;
}

// The reason shown beside the focused field is on screen and not covered by anything (the
// form's foot, another panel): the topmost element at its centre is the reason itself.
async function reasonOfFocusedFieldInView(page) {
  return page.evaluate(() => {
    const field = document.activeElement?.closest('.field');
    const reason = field?.querySelector('.field__error');
    if (!reason) return 'no reason beside the focused field';
    const box = reason.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) return `out of view: ${box.top}`;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return reason.contains(hit) ? reason.textContent : `covered by ${hit?.className}`;
  });
}

const cases = [
  {
    locale: 'fr',
    labels: { business: 'Nom du commerce', owner: 'Votre nom', email: 'E-mail' },
    password: 'Mot de passe',
    tooShort: 'Au moins 8 caractères',
    required: 'Champ obligatoire',
    create: 'Créer le commerce',
    pin: 'Code PIN (facultatif)',
    till: 'Caisse 1',
    code: 'Code magasin',
    tooLong: '8 caractères au plus',
  },
  {
    locale: 'ar',
    labels: { business: 'اسم المؤسسة', owner: 'اسمك', email: 'البريد الإلكتروني' },
    password: 'كلمة المرور',
    tooShort: '8 أحرف على الأقل',
    required: 'حقل إلزامي',
    create: 'إنشاء المؤسسة',
    pin: 'الرمز السري (اختياري)',
    till: 'الصندوق 1',
    code: 'رمز المتجر',
    tooLong: '8 أحرف على الأكثر',
  },
];

for (const c of cases) {
  test(`${c.locale}: a refused setup shows each reason beside its field, in view at 1024×640`, async () => {
    const page = await openSetup(c.locale);
    await page.getByRole('button', { name: c.create }).click();
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-invalid'));
    assert.equal(await reasonOfFocusedFieldInView(page), c.required);

    // Everything right but a short password, the last field the foot could hide.
    await page.getByLabel(c.labels.business).fill('Épicerie du Port');
    await page.getByLabel(new RegExp(`^${c.labels.owner}`)).fill('Samir');
    await page.getByLabel(c.labels.email).fill('samir@port.dz');
    await page.getByLabel(new RegExp(`^${c.password}`)).fill('abc');
    await page.getByRole('button', { name: c.create }).click();
    await page.waitForFunction(() => document.activeElement?.getAttribute('name') === 'password');
    assert.equal(await reasonOfFocusedFieldInView(page), c.tooShort);

    // The PIN's label has one parenthesis, the till's name is in the language.
    await page.getByLabel(c.pin, { exact: true }).waitFor();
    assert.equal(await page.locator('input[name="deviceName"]').inputValue(), c.till);

    // A code longer than 8 characters stays as typed and says why it is refused.
    const code = page.getByLabel(new RegExp(`^${c.code}`));
    await code.fill('ALGER-CENTRE-1');
    assert.equal(await code.inputValue(), 'ALGER-CENTRE-1');
    await page.getByText(c.tooLong).waitFor();
    await page.context().close();
  });
}

// The start page through the real host: the secret hand-over, the version from the bridge,
// route fallback and the channel's refusals.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startHost } from './support/harness.mjs';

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

test('the start page shows the product and reaches the host', async () => {
  const page = await browser.newPage();
  await page.goto(host.url);
  assert.equal(new URL(page.url()).search, '', 'the secret is not left in the address bar');
  await page.getByText('Quorvel', { exact: true }).waitFor();
  assert.equal(await page.title(), 'Quorvel Shops');
  const info = await page.evaluate(async () => {
    const r = await fetch('/rpc/app/info', { method: 'POST', body: '{}' });
    return r.json();
  });
  assert.equal(info.version, '0.8.2');
  const csp = (await page.request.get(`${host.origin}/`)).headers()['content-security-policy'];
  assert.match(csp, /default-src 'self'/);
  await page.close();
});

test('a page without the secret cannot reach the commands', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${host.origin}/`);
  const status = await page.evaluate(async () => {
    const r = await fetch('/rpc/app/info', { method: 'POST', body: '{}' });
    return r.status;
  });
  assert.equal(status, 403);
  await context.close();
});

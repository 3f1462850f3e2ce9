// Two pages in one room through the server's relay: each sees the other in the roster, and a
// chat line typed in one shows in the other as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

test('a hosted room and a guest: roster on both sides and a chat line across', async () => {
  const browser = await launchBrowser();
  try {
    const host = await openPage(browser, server.url + '?world=test&bots=0&host=1&testName=Hosty');
    await host.page.waitForFunction(() => document.getElementById('room-code')?.textContent.length >= 4, null,
      { timeout: 20000 });
    const code = await host.page.locator('#room-code').textContent();
    assert.match(code, /^[A-HJKMNP-Z2-9]{6}$/);
    assert.ok((await host.page.locator('#room-link').textContent()).endsWith('/?room=' + code));

    // Each page has its own browser context: no shared channel, so everything goes through the relay.
    const guest = await openPage(browser, server.url + '?world=test&bots=0&room=' + code + '&testName=Guesty');
    for (const p of [host.page, guest.page]) {
      await p.waitForFunction(() => {
        const t = document.getElementById('room-roster').textContent;
        return t.includes('Hosty') && t.includes('Guesty');
      }, null, { timeout: 20000 });
    }
    assert.match(await guest.page.locator('#room-roster').textContent(), /★ Hosty/);

    const line = '<b>hello</b> from the guest';
    await guest.page.locator('#room-chat').fill(line);
    await guest.page.locator('#room-chat').press('Enter');
    await host.page.waitForFunction((l) => document.getElementById('room-chat-lines').textContent.includes('Guesty: ' + l),
      line, { timeout: 10000 });
    assert.equal(await host.page.locator('#room-chat-lines b').count(), 0, 'chat is text, never markup');
    assert.deepEqual(host.errors, []);
    assert.deepEqual(guest.errors, []);
  } finally {
    await browser.close();
  }
});

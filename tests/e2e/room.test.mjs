// Two pages in one room through the server's relay: each sees the other in the roster, and a
// chat line typed in one shows in the other as text. Two tabs of one browser share a room through
// their broadcast channel even when the relay cannot be reached.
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

test('two tabs of one browser share a room through their channel with the relay unreachable', async () => {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
    const errors = [];
    const open = async (query) => {
      const page = await context.newPage();
      page.on('pageerror', (err) => errors.push(String(err)));
      await page.goto(server.url + query);
      return page;
    };
    // A relay that came with the link and answers nothing: port 1, on another host name than the page's.
    const dead = encodeURIComponent('http://localhost:1');
    const host = await open('?world=test&bots=0&host=1&room=TABS1&relay=' + dead + '&testName=Tabby');
    const guest = await open('?world=test&bots=0&room=TABS1&relay=' + dead + '&testName=Other');
    for (const p of [host, guest]) {
      await p.waitForFunction(() => {
        const t = document.getElementById('room-roster').textContent;
        return t.includes('Tabby') && t.includes('Other');
      }, null, { timeout: 20000 });
    }
    assert.equal(await host.locator('#room-state').textContent(), 'NOT CONNECTED');
    assert.match(await host.locator('#room-notice').textContent(),
      /^CAUTION — this invite link points the room at localhost:1, a relay that came with the link/);
    assert.match(await host.locator('#room-link').textContent(), /[?&]relay=http%3A%2F%2Flocalhost%3A1/);
    const stored = await host.evaluate(() => JSON.parse(localStorage.getItem('cairnfall.relays')));
    assert.deepEqual(stored, [{ url: 'http://localhost:1', label: 'localhost:1', fromLink: true }]);
    assert.equal(await host.evaluate(() => localStorage.getItem('cairnfall.room')), 'TABS1');
    await guest.locator('#room-chat').fill('over the channel');
    await guest.locator('#room-chat').press('Enter');
    await host.waitForFunction(() => document.getElementById('room-chat-lines').textContent.includes('Other: over the channel'),
      null, { timeout: 10000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

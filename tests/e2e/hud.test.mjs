// The in-match HUD in the page: the timer counting down, the weapon and its rounds, the health
// number, the kill feed filling as bodies die, and a name holding markup shown as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

const markup = '<img src=x onerror=alert(1)>';

test('a solo tdm against bots: timer, ammunition, health, kill feed, and names as text', async () => {
  const browser = await launchBrowser();
  try {
    const url = server.url + '?world=test&rules=tdm&difficulty=hardened&bots=7&testName=' + encodeURIComponent(markup);
    const { page, errors } = await openPage(browser, url);
    let dialogs = 0;
    page.on('dialog', async (d) => {
      dialogs += 1;
      await d.dismiss();
    });
    await page.waitForFunction(() => window.__cfFrames >= 10, null, { timeout: 20000 });
    const timer = async () => page.locator('#timer').textContent();
    const first = await timer();
    assert.match(first, /^\d+:\d\d$/);
    assert.match(await page.locator('#ammo-name').textContent(), /\S/);
    assert.match(await page.locator('#ammo-count').textContent(), /^\d+ \/ \d+$/);
    assert.equal(await page.locator('#hp-num').textContent(), '100');
    const seconds = (t) => Number(t.split(':')[0]) * 60 + Number(t.split(':')[1]);

    // Within 20 s of play the clock has run down and somebody has died.
    await page.waitForFunction(() => document.querySelectorAll('#killfeed > div').length > 0, null, { timeout: 40000 });
    const later = await timer();
    assert.ok(seconds(later) < seconds(first), `${later} after ${first}`);
    assert.ok(seconds(first) - seconds(later) <= 45);

    // The local player's name: in the scoreboard while Tab is held, always as text.
    await page.locator('#canvas').click();
    await page.keyboard.down('Tab');
    await page.waitForFunction(() => !document.getElementById('scoreboard').hidden, null, { timeout: 5000 });
    const board = await page.locator('#scoreboard').textContent();
    assert.ok(board.includes(markup), board);
    assert.match(await page.locator('#scoreboard-title').textContent(), /^TEAM DEATHMATCH — FIRST TO 30 KILLS$/);
    await page.keyboard.up('Tab');
    // Wait for the local player to die or kill, so the name is in the feed too.
    await page.waitForFunction((m) => document.getElementById('killfeed').textContent.includes(m), markup, {
      timeout: 60000,
    });
    assert.equal(await page.locator('#hud img').count(), 0, 'no element was made from a name');
    assert.equal(dialogs, 0);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('E opens the inventory: its tabs answer clicks, and the close mark shuts it', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test&bots=0');
    await page.waitForFunction(() => window.__cfFrames >= 10, null, { timeout: 20000 });
    await page.locator('#canvas').click();
    await page.waitForTimeout(200);
    await page.keyboard.down('KeyE');
    await page.waitForTimeout(80);
    await page.keyboard.up('KeyE');
    await page.locator('#inventory').waitFor({ state: 'visible', timeout: 5000 });
    assert.match(await page.locator('#inventory').textContent(), /^INVENTORY✕LOADOUTGEARTOOLSBLOCKSthe item in your hands/);
    await page.locator('#inventory > div.tab', { hasText: 'TOOLS' }).click();
    await page.waitForFunction(() => document.getElementById('inventory').textContent.includes('CONSUMABLES & TOOLS'), null,
      { timeout: 5000 });
    assert.ok((await page.locator('#inventory').textContent()).includes('MEDKIT×1'));
    await page.locator('#inventory > div.close').click();
    await page.locator('#inventory').waitFor({ state: 'hidden', timeout: 5000 });
    assert.equal(await page.locator('#pause-panel').isVisible(), false, 'closing the inventory is no pause');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// Weapons in the page: keys pick the cells, the pistol hits a standing body until it dies, a hit
// marker flashes, the kill feed names the kill, and the body comes back after the delay.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

test('keys pick cells; pistol shots kill a standing body, which the feed names and which respawns', async () => {
  const browser = await launchBrowser();
  try {
    // Three still bots on the test arena: the third stands 54 m north of the player's spawn.
    const { page, errors } = await openPage(browser, server.url + '?world=test&bots=3&still=1');
    await page.waitForFunction(() => window.__cfLocal && window.__cfBodies && window.__cfFrames >= 10, null, { timeout: 20000 });
    const box = await page.locator('#canvas').boundingBox();
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    await page.mouse.click(cx, cy);
    await page.waitForFunction(() => !!document.pointerLockElement, null, { timeout: 5000 });
    let mx = cx, my = cy;
    const tap = async (key) => {
      await page.keyboard.down(key);
      await page.waitForTimeout(60);
      await page.keyboard.up(key);
    };
    for (const [key, cell] of [['Digit3', 2], ['Digit4', 3], ['Digit1', 0], ['Digit2', 1]]) {
      await tap(key);
      await page.waitForFunction((c) => window.__cfLocal.cell === c, cell, { timeout: 5000 });
    }
    // Turn toward the far body's chest, a few mouse moves at a time, reading the look back.
    const target = await page.evaluate(() => window.__cfBodies.find((b) => b.id === 3));
    for (let i = 0; i < 30; i++) {
      const err = await page.evaluate((t) => {
        const me = window.__cfLocal;
        const dx = t.x - me.x, dz = t.z - me.z, dy = t.y + 1.2 - (me.y + 1.62);
        const yaw = Math.atan2(-dx, -dz), pitch = Math.atan2(dy, Math.hypot(dx, dz));
        return { yaw: yaw - me.yaw, pitch: pitch - me.pitch };
      }, target);
      if (Math.abs(err.yaw) < 0.002 && Math.abs(err.pitch) < 0.004) break;
      // About 0.0008 rad per count; a positive count turns right (yaw down) and looks down.
      await page.mouse.move((mx -= Math.round(err.yaw / 0.0008)), (my -= Math.round(err.pitch / 0.0008)), { steps: 4 });
      await page.waitForTimeout(50);
    }
    // Watch the marker from the page itself: it shows for a moment only.
    await page.evaluate(() => {
      window.__sawMarker = false;
      new MutationObserver(() => {
        if (document.getElementById('hitmarker').classList.contains('on')) window.__sawMarker = true;
      }).observe(document.getElementById('hitmarker'), { attributes: true });
    });
    const press = async () => {
      await page.mouse.down();
      await page.waitForTimeout(60);
      await page.mouse.up();
      await page.waitForTimeout(250);
    };
    for (let i = 0; i < 24; i++) {
      await press();
      if (await page.evaluate(() => !window.__cfBodies.find((b) => b.id === 3).alive)) break;
    }
    assert.ok(await page.evaluate(() => !window.__cfBodies.find((b) => b.id === 3).alive), 'the body died');
    assert.ok(await page.evaluate(() => window.__sawMarker), 'a hit marker showed');
    assert.equal(await page.evaluate(() => window.__cfKills), 1);
    // The feed's newest row: killer, mark, victim, weapon (the third bot is "Soap").
    // (A last shot to the head, or a critical one, adds its flag.)
    assert.match(await page.locator('#killfeed > div').last().textContent(), /^PLAYER✕SoapM1911(CRITICAL|HEADSHOT)?$/);
    await page.waitForFunction(() => window.__cfBodies.find((b) => b.id === 3).alive, null, { timeout: 6000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('bots with brains walk the arena and shoot at the player', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test&bots=3&difficulty=hardened');
    await page.waitForFunction(() => window.__cfLocal && window.__cfBodies && window.__cfFrames >= 10, null, { timeout: 20000 });
    const start = await page.evaluate(() => window.__cfBodies.filter((b) => b.id !== 0).map((b) => ({ id: b.id, x: b.x, z: b.z })));
    await page.waitForFunction(
      (s) => s.some((b0) => {
        const b = window.__cfBodies.find((o) => o.id === b0.id);
        return b && Math.hypot(b.x - b0.x, b.z - b0.z) > 2;
      }),
      start,
      { timeout: 30000 },
    );
    await page.waitForFunction(() => window.__cfLocal.health < 100, null, { timeout: 45000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

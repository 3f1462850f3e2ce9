// The block tool in the page: key 7 takes it in hand, a left click mines the block under the
// crosshair into the stock, a right click puts it back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

test('key 7, look down, left click mines a block into the stock and right click places it', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => window.__cfLocal && window.__cfFrames >= 10, null, { timeout: 20000 });
    const box = await page.locator('#canvas').boundingBox();
    const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    await page.mouse.click(cx, cy);
    await page.waitForFunction(() => !!document.pointerLockElement, null, { timeout: 5000 });
    // Turn the view down toward the floor in small moves (the locked pointer counts moves past
    // the canvas edge too).
    let my = cy;
    const look = async (steps, dy) => {
      for (let i = 0; i < steps; i++) await page.mouse.move(cx, (my += dy));
    };
    await look(130, 12);  // about 1.25 rad: the floor a step ahead
    await page.waitForFunction(() => window.__cfLocal.pitch < -0.9, null, { timeout: 5000 });
    // Keys and buttons are held across a few steps: a press shorter than one step is not seen,
    // as in the game.
    await page.keyboard.down('Digit7');
    await page.waitForTimeout(60);
    await page.keyboard.up('Digit7');
    await page.waitForFunction(() => window.__cfLocal.cell === 6, null, { timeout: 5000 });
    const press = async (button) => {
      await page.mouse.down({ button });
      await page.waitForTimeout(60);
      await page.mouse.up({ button });
    };
    await press('left');
    await page.waitForFunction(() => window.__cfLocal.blocks === 1, null, { timeout: 5000 });
    // The crosshair now looks into the hole: the block goes back where it came from.
    await page.waitForTimeout(300);  // past the cool-down
    await press('right');
    await page.waitForFunction(() => window.__cfLocal.blocks === 0, null, { timeout: 5000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

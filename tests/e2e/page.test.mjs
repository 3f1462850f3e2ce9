// The page in headless Chromium: it starts, draws frames, shows the version line, reports no errors.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, canvasPixels, toolBin } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

const SKY = [0x87, 0xb5, 0xe0];
const isSky = (p) => p[0] === SKY[0] && p[1] === SKY[1] && p[2] === SKY[2];

// Counts sky and non-sky pixels on a coarse grid of the canvas.
function census(shot) {
  let sky = 0, ground = 0;
  for (let y = 4; y < shot.height; y += 16) {
    for (let x = 4; x < shot.width; x += 16) {
      if (isSky(shot.pixel(x, y))) sky++;
      else ground++;
    }
  }
  return { sky, ground };
}

test('page draws the arena under the sky every frame with no console error', async () => {
  const browser = await launchBrowser();
  try {
    // No bots: a shot at the player would tint the picture red under the hurt feedback.
    const { page, errors } = await openPage(browser, server.url + '?world=test&bots=0');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 30, null, { timeout: 20000 });
    const shot = await canvasPixels(page);
    assert.ok(isSky(shot.pixel(5, 5)), 'the top corner shows the sky colour');
    const seen = census(shot);
    assert.ok(seen.sky > 20 && seen.ground > 20, `sky and terrain both drawn: ${JSON.stringify(seen)}`);
    // Terrain is lit by direction: the picture holds several distinct ground colours.
    const colours = new Set();
    for (let y = shot.height >> 1; y < shot.height; y += 8) {
      for (let x = 0; x < shot.width; x += 8) colours.add(shot.pixel(x, y).slice(0, 3).join(','));
    }
    assert.ok(colours.size >= 4, `distinct ground colours: ${colours.size}`);
    assert.equal(await page.locator('#version').textContent(), 'v1.3.4 \u00b7 BUILD dev');
    assert.equal(await page.locator('#notice').isVisible(), false);
    const before = await page.evaluate(() => window.__cfFrames);
    await page.waitForFunction((n) => window.__cfFrames > n + 5, before, { timeout: 10000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a lost graphics context shows the notice, and the match resumes on restore', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    await page.evaluate(() => {
      window.__loseExt = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.__loseExt.loseContext();
    });
    const notice = page.locator('.graphics-notice');
    await notice.and(page.locator('.on')).waitFor({ state: 'visible', timeout: 10000 });
    assert.equal(await notice.locator('.gn-title').textContent(), 'GRAPHICS CONTEXT LOST');
    assert.equal(await notice.locator('.gn-sub').textContent(), 'restoring\u2026');
    const pausedAt = await page.evaluate(() => [window.__cfFrames, window.__cfSteps]);
    await page.waitForTimeout(300);
    assert.deepEqual(await page.evaluate(() => [window.__cfFrames, window.__cfSteps]), pausedAt, 'paused while lost');

    await page.evaluate(() => window.__loseExt.restoreContext());
    await page.waitForFunction((n) => window.__cfFrames > n + 10, pausedAt[0], { timeout: 10000 });
    assert.equal(await notice.evaluate((el) => el.classList.contains('on')), false);
    assert.ok(await page.evaluate((s) => window.__cfSteps > s, pausedAt[1]), 'steps resume');
    const seen = census(await canvasPixels(page));
    assert.ok(seen.sky > 20 && seen.ground > 20, `the arena is drawn again: ${JSON.stringify(seen)}`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('without WebGL2 the page says so instead of failing silently', async () => {
  // These two switches together leave Chromium with no WebGL at all.
  const browser = await launchBrowser(['--disable-gpu', '--disable-software-rasterizer']);
  try {
    const { page } = await openPage(browser, server.url);
    await page.locator('#notice').waitFor({ state: 'visible', timeout: 20000 });
    assert.equal(await page.locator('#notice .notice-title').textContent(), 'WEBGL2 UNAVAILABLE');
    assert.equal(await page.evaluate(() => window.__cfFrames), undefined);
  } finally {
    await browser.close();
  }
});

test('every request the page made was logged without its query', async () => {
  const browser = await launchBrowser();
  try {
    const { page } = await openPage(browser, server.url + '?seed=s1&theme=grass');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 1, null, { timeout: 20000 });
  } finally {
    await browser.close();
  }
  assert.ok(server.log.includes('GET / 200'), server.log.join('\n'));
  assert.ok(server.log.includes('GET /cairnfall.wasm 200'), server.log.join('\n'));
  assert.ok(!server.log.some((l) => l.includes('seed=')));
});

test('the page publishes the balance stamp, ruleset and build record it plays with', async () => {
  const { execFileSync } = await import('node:child_process');
  const expectedRuleset = execFileSync(toolBin, ['ruleset']).toString().trim();
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url);
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 2, null, { timeout: 20000 });
    const g = await page.evaluate(() => {
      const c = window.__cairnfall;
      c.ruleset = 'changed';  // read-only: ignored
      return {
        ruleset: c.ruleset,
        hash: c.balanceHash,
        dmg: c.balance['wpn.shotgun.dmg'],
        knifeMag: c.balance['wpn.knife.mag'],
        keys: Object.keys(c.balance).length,
        flag: c.flags['CTF.requireOwnFlagHome'],
        fov: window.__cfFov,
        // The entries in the order they come rebuild the very stamps they were read from.
        rebuiltBalance: Object.entries(c.balance).map(([k, v]) => `${k}=${v}`).join('; '),
        balanceStamp: c.balanceStamp,
        rebuiltFlags: Object.entries(c.flags).map(([k, v]) => `${k}=${v}`).join('; '),
        flagStamp: c.stamp,
      };
    });
    assert.equal(g.ruleset, expectedRuleset);
    assert.ok(expectedRuleset.endsWith(` · bal ${g.hash}`));
    assert.equal(g.dmg, 96);
    assert.equal(g.knifeMag, Infinity);
    assert.equal(g.keys, 708);
    assert.equal(g.flag, false);
    assert.equal(g.fov, 78);
    assert.equal(g.rebuiltBalance, g.balanceStamp);
    assert.equal(g.rebuiltFlags, g.flagStamp);
    const record = await page.evaluate(() => fetch('/build.json').then((r) => r.json()));
    assert.equal(record.balance.hash, g.hash);
    assert.equal(record.name, 'dev');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('holding W walks the local body forward, with the pointer locked or its fallback', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => window.__cfLocal && window.__cfFrames >= 10, null, { timeout: 20000 });
    const start = await page.evaluate(() => ({ ...window.__cfLocal }));
    assert.equal(await page.locator('#hp-num').textContent(), '100');
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    // Either the lock is granted or, 350 ms later, the canvas falls back to aiming under the cursor.
    await page.waitForTimeout(400);
    await page.keyboard.down('KeyW');
    await page.waitForTimeout(1000);
    await page.keyboard.up('KeyW');
    await page.waitForTimeout(200);
    const end = await page.evaluate(() => ({ ...window.__cfLocal }));
    assert.ok(start.z - end.z > 2, `walked north: z ${start.z} → ${end.z}`);
    assert.ok(Math.abs(end.x - start.x) < 0.01, `no sideways drift: x ${start.x} → ${end.x}`);
    // Letting go stops the body.
    const settled = await page.evaluate(() => window.__cfLocal.z);
    await page.waitForTimeout(300);
    assert.ok(Math.abs((await page.evaluate(() => window.__cfLocal.z)) - settled) < 0.2);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a generated map from the address: seed s1, theme grass, textured terrain under its sky', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?seed=s1&theme=grass');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 30, null, { timeout: 30000 });
    const map = await page.evaluate(() => window.__cfMap);
    assert.equal(map.seed, 's1');
    assert.equal(map.theme, 'grass');
    const sky = [(map.sky >> 16) & 255, (map.sky >> 8) & 255, map.sky & 255];
    const shot = await canvasPixels(page);
    let skyCount = 0;
    const ground = new Set();
    for (let y = 4; y < shot.height; y += 8) {
      for (let x = 4; x < shot.width; x += 8) {
        const p = shot.pixel(x, y).slice(0, 3);
        if (p[0] === sky[0] && p[1] === sky[1] && p[2] === sky[2]) skyCount++;
        else ground.add(p.join(','));
      }
    }
    assert.ok(skyCount > 20, `the theme's sky shows: ${skyCount}`);
    // Textured, shaded terrain: many distinct colours, not a flat fill.
    assert.ok(ground.size >= 40, `distinct terrain colours: ${ground.size}`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('after Escape, a later click on the canvas asks for the pointer lock again', async () => {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
    const errors = [];
    page.on('pageerror', (err) => errors.push(String(err)));
    // Count every lock request; while __refuseLock is set, refuse them as a browser does right
    // after Escape.
    await page.addInitScript(() => {
      window.__lockRequests = 0;
      window.__refuseLock = false;
      const ask = HTMLCanvasElement.prototype.requestPointerLock;
      HTMLCanvasElement.prototype.requestPointerLock = function (...args) {
        window.__lockRequests++;
        if (window.__refuseLock) return Promise.reject(new DOMException('too soon after Escape', 'SecurityError'));
        return ask.apply(this, args);
      };
    });
    await page.goto(server.url + '?world=test');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    const box = await page.locator('#canvas').boundingBox();
    const click = () => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await click();
    await page.waitForTimeout(450);  // locked, or aiming over the canvas after 350 ms
    assert.ok((await page.evaluate(() => window.__lockRequests)) >= 1, 'the first click asked for the lock');

    // Escape as the browser handles it: the lock is let go, and the next request is refused.
    await page.evaluate(() => {
      window.__refuseLock = true;
      document.exitPointerLock();
    });
    await page.waitForFunction(() => !document.pointerLockElement, null, { timeout: 5000 });
    await click();
    await page.waitForTimeout(450);  // refused: the mouse now aims over the canvas
    await page.evaluate(() => { window.__refuseLock = false; });
    const before = await page.evaluate(() => window.__lockRequests);
    await click();
    await page.waitForTimeout(200);
    const after = await page.evaluate(() => window.__lockRequests);
    assert.ok(after > before, `the click in fallback capture asked again: ${before} then ${after}`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('Escape pauses with a RESUME panel and the player stands still; a click on the canvas resumes', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    const box = await page.locator('#canvas').boundingBox();
    const click = () => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await click();
    await page.waitForFunction(() => !!document.pointerLockElement, null, { timeout: 5000 });
    assert.equal(await page.locator('#pause-panel').isVisible(), false);

    // Escape, as the browser handles it: the lock is let go.
    await page.evaluate(() => document.exitPointerLock());
    await page.locator('#pause-panel').waitFor({ state: 'visible', timeout: 5000 });
    assert.equal(await page.locator('#pause-panel').textContent(), 'PAUSEDRESUME');
    const before = await page.evaluate(() => ({ x: window.__cfLocal.x, z: window.__cfLocal.z }));
    await page.keyboard.down('KeyW');
    await page.waitForTimeout(500);
    await page.keyboard.up('KeyW');
    const after = await page.evaluate(() => ({ x: window.__cfLocal.x, z: window.__cfLocal.z }));
    assert.ok(Math.hypot(after.x - before.x, after.z - before.z) < 0.05, 'paused: W moves nothing');

    await click();
    await page.waitForFunction(() => !!document.pointerLockElement, null, { timeout: 5000 });
    await page.locator('#pause-panel').waitFor({ state: 'hidden', timeout: 5000 });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// The page in headless Chromium: it starts, draws frames, shows the version line, reports no errors.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, canvasPixels } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

test('page draws the sky every frame with no console error', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url);
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 30, null, { timeout: 20000 });
    const shot = await canvasPixels(page);
    for (const [x, y] of [[5, 5], [shot.width >> 1, shot.height >> 1], [shot.width - 5, shot.height - 5]]) {
      assert.deepEqual(shot.pixel(x, y).slice(0, 3), [0x87, 0xb5, 0xe0], `pixel ${x},${y}`);
    }
    assert.equal(await page.locator('#version').textContent(), 'v1.3.4 \u00b7 BUILD dev');
    assert.equal(await page.locator('#notice').isVisible(), false);
    const before = await page.evaluate(() => window.__cfFrames);
    await page.waitForFunction((n) => window.__cfFrames > n + 5, before, { timeout: 10000 });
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

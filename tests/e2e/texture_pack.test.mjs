// A texture pack given to the page: the grass turns to the pack's colour, rejections are listed in
// one line, and the pack survives a reload (pack database + remembered id).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { startServer, launchBrowser, openPage, canvasPixels } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

// A solid square PNG.
function solidPng(size, [r, g, b]) {
  const png = new PNG({ width: size, height: size });
  for (let i = 0; i < size * size; i++) png.data.set([r, g, b, 255], i * 4);
  return PNG.sync.write(png);
}

// Pixels on a coarse grid of the lower half (the floor) whose red and blue clearly beat green.
async function magentaCount(page) {
  const shot = await canvasPixels(page);
  let n = 0;
  for (let y = shot.height >> 1; y < shot.height; y += 4) {
    for (let x = 0; x < shot.width; x += 4) {
      const [r, g, b] = shot.pixel(x, y);
      if (r > g + 60 && b > g + 60) n++;
    }
  }
  return n;
}

const framesPast = (page, n) =>
  page.evaluate(() => window.__cfFrames).then((f) => page.waitForFunction((m) => window.__cfFrames > m, f + n, { timeout: 10000 }));

test('a pack on the input repaints the grass, lists the rejection and is there after a reload', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    assert.equal(await magentaCount(page), 0, 'the built-in grass is not magenta');

    await page.setInputFiles('#texture-pack-input', [
      { name: 'grass_top.png', mimeType: 'image/png', buffer: solidPng(16, [255, 0, 255]) },
      { name: 'nonsense.png', mimeType: 'image/png', buffer: solidPng(16, [0, 0, 0]) },
    ]);
    await page.waitForFunction(() => window.__cfPack && window.__cfPack.id === 'dropped-pack', null, { timeout: 10000 });
    assert.equal(await page.locator('#pack-status').textContent(),
                 'nonsense.png: no texture called "nonsense" in this game');
    await framesPast(page, 3);
    const painted = await magentaCount(page);
    assert.ok(painted > 200, `magenta floor pixels after the pack: ${painted}`);
    // Remembered once the database has kept it.
    await page.waitForFunction(() => localStorage.getItem('cairnfall.textures') === 'dropped-pack', null, { timeout: 10000 });

    // The stored record, as the database holds it.
    const stored = await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('cairnfall.texturepacks', 1);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const get = req.result.transaction('packs').objectStore('packs').get('dropped-pack');
        get.onsuccess = () => {
          const r = get.result;
          req.result.close();
          resolve(r ? { id: r.id, name: r.name, tiles: Object.keys(r.tiles), savedAt: typeof r.savedAt } : null);
        };
        get.onerror = () => reject(get.error);
      };
    }));
    assert.deepEqual(stored, { id: 'dropped-pack', name: 'Dropped pack', tiles: ['grass_top'], savedAt: 'number' });

    await page.reload();
    await page.waitForFunction(() => window.__cfPack && window.__cfPack.id === 'dropped-pack', null, { timeout: 20000 });
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    await framesPast(page, 3);
    const reloaded = await magentaCount(page);
    assert.ok(reloaded > 200, `magenta floor pixels after the reload: ${reloaded}`);
    assert.equal(await page.locator('#pack-status').textContent(), '');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a pack the database refuses is applied for this visit and reported as not saved', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    // Let the first visit finish loading: a reload in mid-load aborts its requests.
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 1, null, { timeout: 20000 });
    await page.addInitScript(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('no database here', 'SecurityError');
      };
    });
    await page.reload();
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    await page.setInputFiles('#texture-pack-input', [
      { name: 'grass_top.png', mimeType: 'image/png', buffer: solidPng(16, [255, 0, 255]) },
    ]);
    await page.waitForFunction(() => window.__cfPack && window.__cfPack.id === 'dropped-pack', null, { timeout: 10000 });
    assert.equal(await page.locator('#pack-status').textContent(), 'not saved: indexedDB refused to open');
    await framesPast(page, 3);
    const painted = await magentaCount(page);
    assert.ok(painted > 200, `magenta floor pixels: ${painted}`);
    assert.equal(await page.evaluate(() => localStorage.getItem('cairnfall.textures')), null, 'nothing remembered');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a write the database refuses is reported against its own pack, not the next one', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?world=test');
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 1, null, { timeout: 20000 });
    // The database opens, but refuses writes while the switch is on.
    await page.addInitScript(() => {
      window.__refuseWrites = true;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.__refuseWrites) throw new DOMException('quota', 'QuotaExceededError');
        return put.apply(this, args);
      };
    });
    await page.reload();
    await page.waitForFunction(() => (window.__cfFrames || 0) >= 10, null, { timeout: 20000 });
    await page.setInputFiles('#texture-pack-input', [
      { name: 'Refused/grass_top.png', mimeType: 'image/png', buffer: solidPng(16, [255, 0, 255]) },
    ]);
    await page.waitForFunction(() => document.getElementById('pack-status').textContent !== '', null, { timeout: 10000 });
    assert.equal(await page.locator('#pack-status').textContent(), 'not saved: the pack store refused that');
    assert.equal(await page.evaluate(() => localStorage.getItem('cairnfall.textures')), null);

    // The next pack is kept, and its line says nothing of the earlier refusal.
    await page.evaluate(() => { window.__refuseWrites = false; });
    await page.setInputFiles('#texture-pack-input', [
      { name: 'stone.png', mimeType: 'image/png', buffer: solidPng(16, [0, 0, 255]) },
    ]);
    await page.waitForFunction(() => window.__cfPack && window.__cfPack.id === 'dropped-pack', null, { timeout: 10000 });
    await page.waitForFunction(() => localStorage.getItem('cairnfall.textures') === 'dropped-pack', null, { timeout: 10000 });
    assert.equal(await page.locator('#pack-status').textContent(), '');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});


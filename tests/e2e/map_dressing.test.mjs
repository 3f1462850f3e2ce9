// The page draws the generated map with its dressing: watched from above its centre, the village
// of seed s1 (streets, houses, roofs, trees, farms) shows many more colours than the same seed's
// bare terrain does from the same place.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, canvasPixels } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

// Colour classes (each channel in 16 steps) over the middle of the view, clear of the HUD.
async function colourClasses(page) {
  const shot = await canvasPixels(page);
  const classes = new Set();
  for (let y = 70; y < 290; y += 2) {
    for (let x = 10; x < 530; x += 2) classes.add(shot.pixel(x, y).slice(0, 3).map((c) => c >> 4).join(','));
  }
  return classes.size;
}

test('a village map shows its dressing: more colours than its bare terrain', async () => {
  const browser = await launchBrowser();
  try {
    const counts = {};
    for (const [name, extra] of [['dressed', ''], ['bare', '&bare=1']]) {
      const { page, errors } = await openPage(browser, server.url + '?seed=s1&theme=village&bots=0&watch=1' + extra);
      await page.waitForFunction(() => (window.__cfFrames || 0) >= 30, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.__cfMap.theme), 'village');
      // The watching banner fades first: its lettering would count as colours.
      await page.waitForTimeout(4000);
      counts[name] = await colourClasses(page);
      assert.deepEqual(errors, []);
      await page.close();
    }
    assert.ok(counts.dressed > counts.bare * 1.25, `colour classes: dressed ${counts.dressed}, bare ${counts.bare}`);
  } finally {
    await browser.close();
  }
});

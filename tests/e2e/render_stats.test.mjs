// The frame report: "?stats=1" shows frames per second and draw calls in a corner, and the page
// always publishes the same report for tests; a generated map draws only the chunks in view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

async function settledReport(page) {
  await page.waitForFunction(() => (window.__cfStats?.frames || 0) >= 30, null, { timeout: 60000 });
  return page.evaluate(() => window.__cfStats);
}

test('?stats=1 shows the frame report in a corner; the report counts what was drawn', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await openPage(browser, server.url + '?seed=s1&theme=grass&bots=0&stats=1', {
      width: 960,
      height: 540,
    });
    const report = await settledReport(page);
    assert.ok(report.fps > 0, JSON.stringify(report));
    assert.ok(report.frameMs > 0 && report.p95Ms >= report.frameMs * 0.5, JSON.stringify(report));
    assert.ok(report.cpuMs >= 0 && report.cpuWorstMs >= report.cpuMs, JSON.stringify(report));
    // A 128 × 128 map has 64 chunks with ground in them; from the spawn some are out of view.
    assert.equal(report.chunksDrawn + report.chunksCulled, 64, JSON.stringify(report));
    assert.ok(report.chunksCulled > 0, JSON.stringify(report));
    assert.ok(report.drawCalls >= report.chunksDrawn && report.triangles > 0, JSON.stringify(report));
    const corner = page.locator('#stats');
    assert.equal(await corner.isVisible(), true);
    await page.waitForFunction(() => /DRAWS/.test(document.getElementById('stats').textContent));
    assert.match(await corner.textContent(), /^\d+ FPS · \d+\.\d MS \(P95 \d+\.\d\) · CPU \d+\.\d MS · \d+ DRAWS · \d+K? TRIS$/);
    assert.deepEqual(errors, []);
    await page.close();

    // Without the flag the corner stays hidden, and the report is still there for tests.
    const plain = await openPage(browser, server.url + '?world=test&bots=0');
    const plainReport = await settledReport(plain.page);
    assert.ok(plainReport.drawCalls > 0, JSON.stringify(plainReport));
    assert.equal(await plain.page.locator('#stats').isVisible(), false);
    assert.deepEqual(plain.errors, []);
  } finally {
    await browser.close();
  }
});

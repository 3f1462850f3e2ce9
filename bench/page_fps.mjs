// Frames per second of the page in headless Chromium at 960 × 540 (or --size), generated map against the
// test arena in the same run, with the page's frame report for each. A measurement, not a test:
//   node bench/page_fps.mjs            (after ./cf test has built the server and the page)
//   node bench/page_fps.mjs '?seed=s1&theme=village' '?world=test'
//   node bench/page_fps.mjs --size 320x180      (another viewport: what scales with pixels)
import { startServer, launchBrowser, openPage } from '../tests/e2e/harness.mjs';

const args = process.argv.slice(2);
let size = { width: 960, height: 540 };
const sizeAt = args.indexOf('--size');
if (sizeAt >= 0) {
  const m = /^(\d+)x(\d+)$/.exec(args[sizeAt + 1] || '');
  if (!m) throw new Error('--size takes WIDTHxHEIGHT, e.g. 320x180');
  size = { width: Number(m[1]), height: Number(m[2]) };
  args.splice(sizeAt, 2);
}
const pages = args.length > 0 ? args : ['?seed=s1&theme=grass', '?world=test'];
const server = await startServer();
const browser = await launchBrowser();
try {
  const results = [];
  for (const query of pages) {
    const { page } = await openPage(browser, server.url + query, size);
    await page.waitForFunction(() => (window.__cfFrames || 0) > 30, null, { timeout: 60000 });
    await page.waitForTimeout(3000);
    const start = await page.evaluate(() => [window.__cfFrames, performance.now()]);
    await page.waitForTimeout(6000);
    const end = await page.evaluate(() => [window.__cfFrames, performance.now()]);
    const fps = ((end[0] - start[0]) * 1000) / (end[1] - start[1]);
    const report = await page.evaluate(() => window.__cfStats);
    results.push({ query, fps: Number(fps.toFixed(1)), report });
    await page.close();
  }
  for (const r of results) console.log(JSON.stringify(r));
  if (results.length === 2) console.log(`ratio ${(results[0].fps / results[1].fps).toFixed(2)}`);
} finally {
  await browser.close();
  server.stop();
}

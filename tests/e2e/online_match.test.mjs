// One match in one room through the server's relay: a page hosts a team match with bots, a
// second page joins it, plays the host's map, sees the host's body walk and the host's bots fight
// and die.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

// The host holds W for a moment and the guest sees the host's body (member 1) move.
async function hostWalksAndGuestSeesIt(host, guest) {
  const before = await guest.evaluate(() => ({ ...window.__cfBodies.find((b) => b.id === 1) }));
  const box = await host.locator('#canvas').boundingBox();
  await host.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await host.waitForTimeout(400);
  await host.keyboard.down('KeyW');
  await host.waitForTimeout(1500);
  await host.keyboard.up('KeyW');
  await guest.waitForFunction((b) => {
    const now = window.__cfBodies.find((x) => x.id === 1);
    return now && Math.hypot(now.x - b.x, now.z - b.z) > 1.5;
  }, before, { timeout: 10000 });
}

test('a guest plays the host\'s match: the same map, the host walking, bots dying', async () => {
  const browser = await launchBrowser();
  try {
    const host = await openPage(browser, server.url + '?host=1&rules=tdm&bots=6&seed=online1&theme=grass&testName=Hosty');
    await host.page.waitForFunction(() => document.getElementById('room-code')?.textContent.length >= 4 && window.__cfLocal,
      null, { timeout: 30000 });
    const code = await host.page.locator('#room-code').textContent();

    const guest = await openPage(browser, server.url + '?room=' + code + '&testName=Guesty');
    // The guest's match is the host's: its seed and theme, the host's body (member 1) and its six
    // bots (101 and up) among the bodies.
    await guest.page.waitForFunction(() => window.__cfMap && window.__cfBodies && window.__cfBodies.some((b) => b.id === 1),
      null, { timeout: 30000 });
    assert.deepEqual(await guest.page.evaluate(() => ({ seed: window.__cfMap.seed, theme: window.__cfMap.theme })),
      { seed: 'online1', theme: 'grass' });
    const ids = await guest.page.evaluate(() => window.__cfBodies.map((b) => b.id).sort((a, b) => a - b));
    assert.deepEqual(ids.filter((id) => id > 100), [101, 102, 103, 104, 105, 106]);

    // The host walks; the guest sees its body move.
    await hostWalksAndGuestSeesIt(host.page, guest.page);

    // The host's bots fight; a death the host books reaches the guest's feed and its bodies.
    await guest.page.waitForFunction(() => window.__cfKills > 0, null, { timeout: 120000, polling: 250 });
    const host1 = await host.page.evaluate(() => window.__cfKills);
    assert.ok(host1 > 0, 'the host booked the death the guest shows');
    assert.deepEqual(host.errors, []);
    assert.deepEqual(guest.errors, []);
  } finally {
    await browser.close();
  }
});

test('with the direct path on, the two pages open a channel and still see each other move', async () => {
  // Without a TURN server the pair meets on host candidates; this sandbox cannot resolve the
  // browser's mDNS names for them, so the test browser shows plain addresses instead.
  const browser = await launchBrowser(['--disable-features=WebRtcHideLocalIpsWithMdns']);
  try {
    const host = await openPage(browser, server.url + '?host=1&rules=tdm&bots=0&seed=online1&theme=grass&p2p=on&testName=Hosty');
    await host.page.waitForFunction(() => document.getElementById('room-code')?.textContent.length >= 4 && window.__cfLocal,
      null, { timeout: 30000 });
    const code = await host.page.locator('#room-code').textContent();
    const guest = await openPage(browser, server.url + '?room=' + code + '&p2p=on&testName=Guesty');
    for (const p of [host.page, guest.page]) {
      await p.waitForFunction(() => window.__cfMesh && window.__cfMesh.open === 1, null, { timeout: 30000 });
    }
    await guest.page.waitForFunction(() => window.__cfBodies && window.__cfBodies.some((b) => b.id === 1), null,
      { timeout: 30000 });
    await hostWalksAndGuestSeesIt(host.page, guest.page);
    assert.equal(await host.page.evaluate(() => window.__cfMesh.peak), 1);
    assert.deepEqual(host.errors, []);
    assert.deepEqual(guest.errors, []);
  } finally {
    await browser.close();
  }
});

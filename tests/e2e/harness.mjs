// Shared set-up for browser tests: the real cairnfall-server on a free loopback port and
// Debian's Chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const serverBin = process.env.CAIRNFALL_SERVER || path.join(repo, 'build/native/server/cairnfall-server');
export const toolBin = process.env.CAIRNFALL_TOOL || path.join(repo, 'build/native/src/cairnfall');
export const siteDir = process.env.CAIRNFALL_SITE || path.join(repo, 'build/wasm/web/site');

// Starts the server with --port 0 and resolves once it prints the address it listens on.
export function startServer() {
  return new Promise((resolve, reject) => {
    const proc = spawn(serverBin, ['--port', '0', '--root', siteDir], { stdio: ['ignore', 'pipe', 'inherit'] });
    const lines = createInterface({ input: proc.stdout });
    const log = [];
    const timer = setTimeout(() => reject(new Error('server did not start')), 10000);
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error(`server exited with ${code}`)));
    lines.on('line', (line) => {
      const m = line.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], log, stop: () => proc.kill('SIGTERM') });
      } else {
        log.push(line);
      }
    });
  });
}

const quietArgs = [
  '--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--no-first-run', '--disable-default-apps', '--disable-extensions',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost , EXCLUDE 127.0.0.1',
];

export async function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...quietArgs, ...extraArgs],
  });
}

// Opens the page and collects console errors and uncaught page errors.
export async function openPage(browser, url, viewport = { width: 640, height: 360 }) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error') errors.push(msg.text());
  });
  page.on('pageerror', (err) => errors.push(String(err)));
  page.on('requestfailed', (req) => errors.push(`request failed: ${req.url()}`));
  page.on('response', (res) => {
    if (res.status() >= 400) errors.push(`HTTP ${res.status()}: ${res.url()}`);
  });
  await page.goto(url);
  return { page, errors };
}

// Screenshot of the canvas, decoded: pixel(x, y) gives [r, g, b, a].
export async function canvasPixels(page) {
  const png = PNG.sync.read(await page.locator('#canvas').screenshot());
  return {
    width: png.width,
    height: png.height,
    pixel(x, y) {
      const i = (png.width * y + x) * 4;
      return [png.data[i], png.data[i + 1], png.data[i + 2], png.data[i + 3]];
    },
  };
}

// The built page's larger files go out compressed: the Brotli or gzip copy the build wrote beside
// each, decoding to the file itself, to a client that takes it; the file itself to one that takes
// neither.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { startServer, siteDir } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

// One GET with exactly the headers given (node adds no Accept-Encoding of its own).
function get(url, headers) {
  return new Promise((resolve, reject) => {
    const req = request(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}

const cases = [
  { accept: 'br', encoding: 'br', decode: (b) => zlib.brotliDecompressSync(b) },
  { accept: 'gzip', encoding: 'gzip', decode: (b) => zlib.gunzipSync(b) },
  { accept: undefined, encoding: undefined, decode: (b) => b },
];

for (const file of ['cairnfall.wasm', 'cairnfall.js', 'style.css', 'index.html']) {
  test(`${file} goes out as the copy the client accepts`, async () => {
    const plain = readFileSync(path.join(siteDir, file));
    for (const c of cases) {
      const res = await get(server.url + file, c.accept ? { 'Accept-Encoding': c.accept } : {});
      const what = `${file}, Accept-Encoding ${c.accept ?? '(none)'}`;
      assert.equal(res.status, 200, what);
      assert.equal(res.headers['content-encoding'], c.encoding, what);
      assert.equal(res.headers.vary, 'Accept-Encoding', what);
      if (c.encoding) assert.ok(res.body.length < plain.length, `${what}: ${res.body.length} bytes of ${plain.length}`);
      assert.ok(c.decode(res.body).equals(plain), `${what}: decodes to the file`);
    }
  });
}

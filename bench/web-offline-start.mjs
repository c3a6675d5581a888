// Time from opening to the first painted frame of the packed page
// (scripts/package web), beside a bare page of the same size that paints
// one frame from one inline script, in Chromium and Firefox ESR; medians.
//   node bench/web-offline-start.mjs OUT [--runs N] [--also NAME=FILE.html]...
// OUT is the packing's folder (vedeni-tepla.html, vedeni-tepla-web/); each
// --also is another single file measured beside them (an older build, say).
// Run from tests/web's node_modules: NODE_PATH=tests/web/node_modules.
// A frame is painted when the first drawing on a canvas of the document has
// been followed by the browser's next animation frame.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(path.resolve('tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const out = path.resolve(args.shift() ?? '');
let runs = 9;
const also = [];
while (args.length) {
  const a = args.shift();
  if (a === '--runs') runs = +args.shift();
  else if (a === '--also') also.push(args.shift().split(/=(.*)/s));
}
const single = path.join(out, 'vedeni-tepla.html'), folder = path.join(out, 'vedeni-tepla-web');
if (!fs.existsSync(single)) throw new Error(`no ${single}: run scripts/package web`);

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vt-start-'));
// A bare page of `size` bytes: its script is a string of the padding, then one frame.
function bare(name, size) {
  const head = '<!doctype html><html><head><meta charset="utf-8"><title>bare</title>' +
    '<style>html,body{margin:0;height:100%;background:#000}</style></head><body>' +
    '<canvas width="800" height="450"></canvas><script>var pad="';
  const tail = '";var c=document.querySelector("canvas").getContext("2d");c.fillStyle="#d4d0c8";' +
    'c.fillRect(0,0,800,450);</script></body></html>\n';
  const file = path.join(tmp, name);
  fs.writeFileSync(file, head + 'A'.repeat(Math.max(0, size - head.length - tail.length)) + tail);
  return file;
}
const sizeOf = (f) => fs.statSync(f).size;
// What a first visit to the folder loads before its first frame.
const servedSize = ['index.html', 'vedeni-tepla.js', 'vedeni-tepla.wasm'].reduce((n, f) => n + sizeOf(path.join(folder, f)), 0);

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.wav': 'audio/wav', '.txt': 'text/plain' };
const server = http.createServer((req, res) => {
  const p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const [root, rest] = p.startsWith('/app/') ? [folder, p.slice(5) || 'index.html'] : [tmp, p.slice(1)];
  const file = path.join(root, path.normalize(rest));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const http0 = `http://127.0.0.1:${server.address().port}`;

const cases = [
  ['one file (file://)', pathToFileURL(single).href, sizeOf(single)],
  ['bare page, same size (file://)', pathToFileURL(bare('bare-single.html', sizeOf(single))).href],
  ...also.flatMap(([name, file]) => [[`${name} (file://)`, pathToFileURL(path.resolve(file)).href, sizeOf(file)]]),
  ['folder, first visit (http)', `${http0}/app/`, servedSize],
  ['folder, again from its worker (http)', `${http0}/app/`, servedSize, true],
  ['bare page, same size (http)', `${http0}/${path.basename(bare('bare-served.html', servedSize))}`],
];

function hook() {
  const P = CanvasRenderingContext2D.prototype;
  let seen = false;
  for (const m of ['fillRect', 'drawImage', 'putImageData', 'fillText']) {
    const f = P[m];
    P[m] = function (...a) {
      if (!seen && this.canvas.isConnected) {
        seen = true;
        requestAnimationFrame(() => { window.vtFirstFrame = performance.now(); });
      }
      return f.apply(this, a);
    };
  }
}

async function measure(browser, url, again) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    await page.evaluateOnNewDocument(hook);
    await page.goto(url);
    await page.waitForFunction(() => window.vtFirstFrame !== undefined, { timeout: 30000, polling: 20 });
    if (!again) return await page.evaluate(() => window.vtFirstFrame);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    await page.goto(url);
    await page.waitForFunction(() => window.vtFirstFrame !== undefined, { timeout: 30000, polling: 20 });
    return await page.evaluate(() => window.vtFirstFrame);
  } finally {
    await context.close();
  }
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[s.length >> 1]; };
const browsers = {
  chromium: () => puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: fs.mkdtempSync(path.join(tmp, 'c-')),
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--no-first-run'] }),
  firefox: () => puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
    userDataDir: fs.mkdtempSync(path.join(tmp, 'f-')) }),
};

console.log(`one file: ${sizeOf(single)} bytes; folder: ${fs.readdirSync(folder, { recursive: true })
  .map((f) => path.join(folder, f)).filter((f) => fs.statSync(f).isFile()).reduce((n, f) => n + sizeOf(f), 0)} bytes ` +
  `(${servedSize} before the first frame); ${runs} runs each, medians, ms from opening to the first painted frame`);
for (const [name, launch] of Object.entries(browsers)) {
  const browser = await launch();
  try {
    const times = new Map(cases.map(([label]) => [label, []]));
    // Interleaved, so that the machine's load falls on every case alike.
    for (let i = 0; i < runs; ++i)
      for (const [label, url, , again] of cases) times.get(label).push(await measure(browser, url, again));
    const bareOf = (label) => median(times.get(label.includes('(http)') ? 'bare page, same size (http)' : 'bare page, same size (file://)'));
    for (const [label] of cases) {
      const m = median(times.get(label));
      const ratio = label.startsWith('bare') ? '' : `  ${(m / bareOf(label)).toFixed(2)}x the bare page`;
      console.log(`${name.padEnd(9)} ${label.padEnd(38)} ${m.toFixed(0).padStart(6)} ms${ratio}`);
    }
  } finally {
    await browser.close();
  }
}
server.close();
fs.rmSync(tmp, { recursive: true, force: true });

// Time from opening to the first painted frame of the packed page
// (scripts/package web), beside a bare page of the same size that paints
// one frame from one inline script, in Chromium and Firefox ESR; medians.
//   node bench/web-offline-start.mjs OUT [--runs N] [--also NAME=FILE.html]...
// OUT is the packing's folder (vedeni-tepla.html, vedeni-tepla-web/); each
// --also is another single file measured beside them (an older build, say).
// A frame is painted when the first drawing on a canvas of the document has
// been followed by the browser's next animation frame.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';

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

// The folder under /app/, the bare pages beside it.
fs.symlinkSync(folder, path.join(tmp, 'app'));
const { server, url } = await serve({ root: tmp, prefix: '/' });
const http0 = url('').replace(/\/$/, '');

const cases = [
  ['one file (file://)', pathToFileURL(single).href, sizeOf(single)],
  ['bare page, same size (file://)', pathToFileURL(bare('bare-single.html', sizeOf(single))).href],
  ...also.flatMap(([name, file]) => [[`${name} (file://)`, pathToFileURL(path.resolve(file)).href, sizeOf(file)]]),
  ['folder, first visit (http)', `${http0}/app/`, servedSize],
  ['folder, again from its worker (http)', `${http0}/app/`, servedSize, true],
  ['bare page, same size (http)', `${http0}/${path.basename(bare('bare-served.html', servedSize))}`],
];

// The first animation frame in which a canvas of the document that has been
// drawn on is seen (a page may paint its canvases before it shows them).
function hook() {
  const P = CanvasRenderingContext2D.prototype;
  const drawn = new Set();
  const seen = c => (c.checkVisibility ? c.checkVisibility({ visibilityProperty: true, opacityProperty: true })
                                        : getComputedStyle(c).visibility === 'visible');
  const frame = () => {
    if ([...drawn].some(seen)) window.vtFirstFrame = performance.now();
    else requestAnimationFrame(frame);
  };
  for (const m of ['fillRect', 'drawImage', 'putImageData', 'fillText']) {
    const f = P[m];
    P[m] = function (...a) {
      if (window.vtFirstFrame === undefined && this.canvas.isConnected && this.canvas.getClientRects().length) {
        if (!drawn.size) requestAnimationFrame(frame);
        drawn.add(this.canvas);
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
const browsers = { chromium: () => launch('chromium'), firefox: () => launch('firefox') };

console.log(`one file: ${sizeOf(single)} bytes; folder: ${fs.readdirSync(folder, { recursive: true })
  .map((f) => path.join(folder, f)).filter((f) => fs.statSync(f).isFile()).reduce((n, f) => n + sizeOf(f), 0)} bytes ` +
  `(${servedSize} before the first frame); ${runs} runs each, medians, ms from opening to the first painted frame`);
for (const [name, start] of Object.entries(browsers)) {
  const browser = await start();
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

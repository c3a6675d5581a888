// The page's benchmarks in headless Chromium and Firefox ESR, side by side
// (bench/run-web-benchmarks builds the page and runs this):
//   node bench/web/bench.mjs --page-dir DIR [--reps N] [--bare-seconds S] [--browsers chromium,firefox]
// Each repetition, in each browser in turn, interleaved with the bare page
// (bench/web/bare.html) and in alternating order: a full run at normal speed
// of the lower rod at 1,00 cm² (30 s of simulated time), the CPU of the
// browser's processes over it and over S seconds of the bare page, and the
// time from opening each page to its first painted frame. Prints one table.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.join(here, '..', '..', 'tests', 'web');
// The page tests' browsers (with puppeteer-core as scripts/setup installs
// it for them) and server.
const { launch: launchBrowser } = await import(pathToFileURL(path.join(web, 'browser.mjs')));
const { serve, pageFiles } = await import(pathToFileURL(path.join(web, 'serve.mjs')));

const opts = { reps: 1, bareSeconds: 15, browsers: 'chromium,firefox', pageDir: null };
for (let i = 2; i < process.argv.length; i += 2) {
  const [k, v] = [process.argv[i], process.argv[i + 1]];
  if (k === '--reps') opts.reps = +v;
  else if (k === '--bare-seconds') opts.bareSeconds = +v;
  else if (k === '--browsers') opts.browsers = v;
  else if (k === '--page-dir') opts.pageDir = v;
  else { console.error(`unknown option ${k}`); process.exit(2); }
}
if (!opts.pageDir) { console.error('usage: bench.mjs --page-dir DIR [--reps N] [--bare-seconds S] [--browsers LIST]'); process.exit(2); }

const files = pageFiles(opts.pageDir);
const { server, url } = await serve({ ...files, 'bare.html': path.join(here, 'bare.html') });
const HZ = +execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' });
const log = s => process.stderr.write(`== ${s}\n`);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const median = a => { const s = [...a].sort((x, y) => x - y), n = s.length; return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : NaN; };

// CPU ticks (user + system, with reaped children's) of a process and all
// its descendants, from /proc.
function treeTicks(root) {
  const children = new Map(), stats = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let s;
    try { s = fs.readFileSync(`/proc/${d}/stat`, 'utf8'); } catch { continue; }
    const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
    stats.set(+d, f);
    if (!children.has(+f[1])) children.set(+f[1], []);
    children.get(+f[1]).push(+d);
  }
  let total = 0;
  for (const stack = [root]; stack.length;) {
    const pid = stack.pop(), f = stats.get(pid);
    if (!f) continue;
    total += +f[11] + +f[12] + +f[13] + +f[14];
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

// Marks the first frame after the first fill on a canvas that is on
// screen, the same way on both pages; the mark goes once it is made.
const firstFrame = () => {
  const proto = CanvasRenderingContext2D.prototype, fill = proto.fillRect;
  let drawn = false;
  proto.fillRect = function () {
    if (!drawn && this.canvas.isConnected && this.canvas.getClientRects().length) { drawn = true; proto.fillRect = fill; }
    return fill.apply(this, arguments);
  };
  const frame = () => {
    if (drawn) window.__firstFrame = performance.now();
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};

async function open(browser, name, marked) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 1 });
  if (marked) await page.evaluateOnNewDocument(firstFrame);
  await page.goto(url(name));
  return page;
}

async function startup(browser, name) {
  const page = await open(browser, name, true);
  const ms = await (await page.waitForFunction(() => window.__firstFrame, { timeout: 30000, polling: 50 })).jsonValue();
  await page.close();
  return ms;
}

// A full run at normal speed; the pace from the page's clock, the CPU
// from /proc over it.
async function run(browser, pid) {
  const page = await open(browser, 'vedeni-tepla.html', false);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready(), { timeout: 30000 });
  await sleep(1000);
  const c0 = treeTicks(pid), w0 = performance.now();
  const { simulated, wall, stalls, longest } = await page.evaluate(() => new Promise(resolve => {
    const lower = document.querySelector('input[aria-label="Průřez dolní tyče"]');
    lower.value = 10;
    lower.dispatchEvent(new Event('input'));
    // The gaps between the timer's wake-ups: a stall of over 100 ms
    // costs the run simulated time.
    let woke = null, stalls = 0, longest = 0;
    VT.testing.onWake = function () {
      const now = performance.now();
      if (woke !== null) { longest = Math.max(longest, now - woke); if (now - woke > 100) ++stalls; }
      woke = now;
    };
    // The readings' texts as the program sets them, before the live
    // region's calm sentence tells of them.
    const last = {};
    let start = null;
    VT.testing.onText = function (el, text) {
      if (el) last[el.getAttribute('aria-label')] = text;
      if (start !== null && last['Teplota dolní tyče'] === '100 °C') {
        const wall = (performance.now() - start) / 1000;
        start = null;
        // The tick's other readings come in the same task.
        setTimeout(() => {
          VT.testing.onWake = VT.testing.onText = null;
          resolve({ simulated: parseFloat(last['Čas ohřevu dolní tyče'].replace(',', '.')), wall, stalls, longest });
        });
      }
    };
    start = performance.now();
    document.querySelector('button.vt-button').click();
  }));
  const c1 = treeTicks(pid), w1 = performance.now();
  await page.close();
  return { pace: simulated / wall, cpu: 100 * (c1 - c0) / HZ / ((w1 - w0) / 1000), stalls, longest };
}

async function bare(browser, pid) {
  const page = await open(browser, 'bare.html', false);
  await sleep(1000);
  await page.evaluate(() => timerReset());
  const c0 = treeTicks(pid), w0 = performance.now();
  await sleep(opts.bareSeconds * 1000);
  const c1 = treeTicks(pid), w1 = performance.now();
  const timer = await page.evaluate(() => timerStats());
  await page.close();
  return { cpu: 100 * (c1 - c0) / HZ / ((w1 - w0) / 1000), ...timer };
}

const names = opts.browsers.split(',');
const browsers = {};
for (const n of names) browsers[n] = await launchBrowser(n);
const got = Object.fromEntries(names.map(n => [n, { pace: [], cpu: [], bare: [], ratio: [], up: [], upBare: [],
                                                     stalls: [], longest: [], bareRate: [], bareStalls: [], bareLongest: [] }]));
try {
  for (let r = 1; r <= opts.reps; ++r) {
    for (const n of names) {
      const b = browsers[n], pid = b.process().pid, g = got[n], pageFirst = r % 2 === 1;
      log(`${n}, repetition ${r} of ${opts.reps}: start-up, a full run (about 32 s), the bare page (${opts.bareSeconds} s)`);
      for (const which of pageFirst ? ['page', 'bare'] : ['bare', 'page'])
        if (which === 'page') g.up.push(await startup(b, 'vedeni-tepla.html'));
        else g.upBare.push(await startup(b, 'bare.html'));
      let one, base;
      if (pageFirst) { one = await run(b, pid); base = await bare(b, pid); }
      else { base = await bare(b, pid); one = await run(b, pid); }
      g.pace.push(one.pace); g.cpu.push(one.cpu); g.bare.push(base.cpu); g.ratio.push(one.cpu / base.cpu);
      g.stalls.push(one.stalls); g.longest.push(one.longest);
      g.bareRate.push(base.perSecond); g.bareStalls.push(base.stalls); g.bareLongest.push(base.longest);
      log(`${n}: pace ${one.pace.toFixed(4)} (timer stalls over 100 ms: ${one.stalls}, longest gap ${one.longest.toFixed(0)} ms), ` +
          `CPU ${one.cpu.toFixed(1)} % / bare ${base.cpu.toFixed(1)} % (bare page's stalls: ${base.stalls}), ` +
          `first frame ${g.up.at(-1).toFixed(0)} / ${g.upBare.at(-1).toFixed(0)} ms`);
    }
  }
} finally {
  for (const n of names) await browsers[n].close();
  server.close();
}

const rows = [];
let met = 0, total = 0;
const row = (name, figure, target, ok) => {
  let verdict = 'info';
  if (ok !== undefined) { ++total; verdict = ok ? 'yes' : 'NO'; if (ok) ++met; }
  rows.push(`${name.padEnd(62)} ${figure.padEnd(18)} ${target.padEnd(12)} ${verdict}`);
};
const of = opts.reps > 1 ? ` (median of ${opts.reps})` : '';
for (const n of names) {
  const g = got[n], pace = median(g.pace), ratio = median(g.ratio), up = median(g.up), upBare = median(g.upBare);
  row(`pace, ${n}: simulated s per wall s${of}`, pace.toFixed(4), '>= 0.99', pace >= 0.99);
  row(`pace, ${n}: timer stalls > 100 ms / longest gap (medians)`, `${median(g.stalls)} / ${median(g.longest).toFixed(0)} ms`, '-');
  row(`floor, ${n}: bare page's 10 ms timer, events per s`, median(g.bareRate).toFixed(1), '-');
  row(`floor, ${n}: bare page's stalls > 100 ms / longest gap`, `${median(g.bareStalls)} / ${median(g.bareLongest).toFixed(0)} ms`, '-');
  row(`cost, ${n}: browser CPU during a run / bare page, %`, `${median(g.cpu).toFixed(1)} / ${median(g.bare).toFixed(1)} %`, '-');
  row(`cost, ${n}: ratio page / bare, run after run`, `${ratio.toFixed(2)}x`, '<= 1.2x', ratio <= 1.2);
  row(`start-up, ${n}: to first painted frame, page / bare`, `${up.toFixed(0)} / ${upBare.toFixed(0)} ms`, '-');
  row(`start-up, ${n}: ratio page / bare (medians)`, `${(up / upBare).toFixed(2)}x`, '<= 1.5x', up / upBare <= 1.5);
}
const size = Object.values(files).reduce((s, f) => s + fs.statSync(f).size, 0);
row('size: html + js + wasm', `${(size / 1e6).toFixed(2)} MB`, '<= 4.5 MB', size <= 4.5e6);
for (const [k, f] of Object.entries(files)) row(`size: ${k}`, `${(fs.statSync(f).size / 1e6).toFixed(3)} MB`, '-');

console.log(`${'benchmark'.padEnd(62)} ${'figure'.padEnd(18)} ${'target'.padEnd(12)} met?`);
console.log(`${'---------'.padEnd(62)} ${'------'.padEnd(18)} ${'------'.padEnd(12)} ----`);
for (const r of rows) console.log(r);
console.log(`\ntargets met: ${met} of ${total}   (load average at the end: ${os.loadavg().map(x => x.toFixed(2)).join(' ')})`);

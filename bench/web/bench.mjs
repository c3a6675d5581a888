// The page's benchmarks in headless Chromium and Firefox ESR, side by side
// (bench/run-web-benchmarks builds the page and runs this):
//   node bench/web/bench.mjs --page-dir DIR [--reps N] [--bare-seconds S] [--browsers chromium,firefox]
// Each repetition, in each browser in turn, interleaved with the bare page
// (bench/web/bare.html) and in alternating order: a full run at normal speed
// of the lower rod at 1,00 cm² (30 s of simulated time), the CPU of the
// browser's processes over it and over S seconds of the bare page, and the
// time from opening each page to its first painted frame with the longest
// main-thread task on the way (Chromium, at 1x and 4x CPU throttling). In
// Chromium also, the CPU slowed by its own throttling
// (Emulation.setCPUThrottlingRate, as for a cheap Chromebook) at each of
// --rates: the page's run of the upper rod at normal speed to 3,00 s beside
// the bare page, each with its pace, frames per second, the 95th percentile
// of the time between frames and the main thread's busy share. --parts
// picks among run, startup and throttled (all by default). Prints one table.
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

const opts = { reps: 1, bareSeconds: 15, browsers: 'chromium,firefox', pageDir: null, rates: '1,4,6,10', parts: 'run,startup,throttled' };
for (let i = 2; i < process.argv.length; i += 2) {
  const [k, v] = [process.argv[i], process.argv[i + 1]];
  if (k === '--reps') opts.reps = +v;
  else if (k === '--bare-seconds') opts.bareSeconds = +v;
  else if (k === '--browsers') opts.browsers = v;
  else if (k === '--page-dir') opts.pageDir = v;
  else if (k === '--rates') opts.rates = v;
  else if (k === '--parts') opts.parts = v;
  else { console.error(`unknown option ${k}`); process.exit(2); }
}
if (!opts.pageDir) { console.error('usage: bench.mjs --page-dir DIR [--reps N] [--bare-seconds S] [--browsers LIST]'); process.exit(2); }

const files = pageFiles(opts.pageDir);
const { server, url } = await serve({ ...files, 'bare.html': path.join(here, 'bare.html') });
const HZ = +execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' });
const log = s => process.stderr.write(`== ${s}\n`);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const parts = new Set(opts.parts.split(','));
const rates = opts.rates ? opts.rates.split(',').map(Number) : [];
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

// Marks the first frame in which a canvas that has been filled is on
// screen and seen (a page may paint its canvases before it shows them),
// the same way on both pages; the mark goes once it is made.
const firstFrame = () => {
  const proto = CanvasRenderingContext2D.prototype, fill = proto.fillRect;
  const drawn = new Set();
  proto.fillRect = function () {
    if (this.canvas.isConnected && this.canvas.getClientRects().length) drawn.add(this.canvas);
    return fill.apply(this, arguments);
  };
  const seen = c => (c.checkVisibility ? c.checkVisibility({ visibilityProperty: true, opacityProperty: true })
                                        : getComputedStyle(c).visibility === 'visible');
  const frame = () => {
    if (![...drawn].some(seen)) { requestAnimationFrame(frame); return; }
    window.__firstFrame = performance.now();
    proto.fillRect = fill;
  };
  requestAnimationFrame(frame);
};

// The main thread's tasks of 50 ms and more (Chromium's long tasks), from
// before the page's first script.
const longTasks = () => {
  window.__longest = 0;
  if (typeof PerformanceObserver === 'undefined' || !PerformanceObserver.supportedEntryTypes.includes('longtask')) {
    window.__longest = null;
    return;
  }
  new PerformanceObserver(list => {
    for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
  }).observe({ type: 'longtask', buffered: true });
};

// A page, its CPU slowed `rate` times (Chromium) from before it loads.
async function open(browser, name, marked, rate = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 1 });
  if (rate !== 1) {
    page.cdp = await page.createCDPSession();
    await page.cdp.send('Emulation.setCPUThrottlingRate', { rate });
  }
  if (marked) { await page.evaluateOnNewDocument(firstFrame); await page.evaluateOnNewDocument(longTasks); }
  await page.goto(url(name));
  return page;
}

// The first frame (ms from opening) and the longest main-thread task up to
// a second after it (ms; 0: none of 50 ms or more; null: not measured).
async function startup(browser, name, rate = 1) {
  const page = await open(browser, name, true, rate);
  const ms = await (await page.waitForFunction(() => window.__firstFrame, { timeout: 60000, polling: 50 })).jsonValue();
  await sleep(1000);
  const longest = await page.evaluate(() => window.__longest);
  await page.close();
  return { ms, longest };
}

const percentile = (a, p) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)] : NaN; };
const taskSeconds = async cdp => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;

// At `rate` times throttling, from a second after the page is up: the
// page's run of the upper rod (10,00 cm²) at normal speed, from Start to
// the program setting 3,00 s, or the bare page over as long. Pace:
// simulated s per wall s (the bare page's: its 10 ms events per 10 ms);
// the animation frames over it (per s, the 95th percentile of the time
// between them); the main thread's busy share (CDP's TaskDuration).
async function throttled(browser, name, rate) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 1 });
  const cdp = await page.createCDPSession();
  await page.goto(url(name));
  if (name !== 'bare.html') await page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready(), { timeout: 60000 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Performance.enable');
  await sleep(1000);
  await page.evaluate(() => {
    window.__frames = [];
    const frame = t => { window.__frames.push(t); requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
  });
  await sleep(100);
  const t0 = await taskSeconds(cdp), w0 = performance.now();
  const r = await page.evaluate(name => new Promise(resolve => {
    const frames = window.__frames, from = frames.length;
    const done = (pace, wall) => resolve({ pace, wall, frames: frames.slice(from) });
    if (name === 'bare.html') {
      timerReset();
      const start = performance.now();
      setTimeout(() => done(timerStats().perSecond / 100, (performance.now() - start) / 1000), 3000);
      return;
    }
    let start = null;
    VT.testing.onText = function (el, text) {
      if (start === null || !el || el.getAttribute('aria-label') !== 'Čas ohřevu horní tyče' || !/^3[,.]00 s$/.test(text)) return;
      const wall = (performance.now() - start) / 1000;
      start = null;
      VT.testing.onText = null;
      done(3 / wall, wall);
    };
    start = performance.now();
    document.querySelector('button.vt-button').click();
  }), name);
  const t1 = await taskSeconds(cdp), w1 = performance.now();
  await page.close();
  const gaps = r.frames.slice(1).map((t, i) => t - r.frames[i]);
  const span = (r.frames.at(-1) - r.frames[0]) / 1000;
  return { pace: r.pace, fps: gaps.length / span, p95: percentile(gaps, 0.95), busy: (t1 - t0) / ((w1 - w0) / 1000) };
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
                                                     long: [], longBare: [], up4: [], upBare4: [], long4: [], longBare4: [],
                                                     stalls: [], longest: [], bareRate: [], bareStalls: [], bareLongest: [],
                                                     rate: {} }]));
const push = (o, k, v) => (o[k] ??= []).push(v);
try {
  for (let r = 1; r <= opts.reps; ++r) {
    for (const n of names) {
      const b = browsers[n], pid = b.process().pid, g = got[n], pageFirst = r % 2 === 1;
      const order = pageFirst ? ['page', 'bare'] : ['bare', 'page'];
      log(`${n}, repetition ${r} of ${opts.reps}: ${opts.parts}`);
      if (parts.has('startup')) {
        // Chromium alone can slow its CPU.
        for (const rate of n === 'chromium' ? [1, 4] : [1])
          for (const which of order) {
            const u = await startup(b, which === 'page' ? 'vedeni-tepla.html' : 'bare.html', rate), x = rate === 1 ? '' : '4';
            if (which === 'page') { g['up' + x].push(u.ms); g['long' + x].push(u.longest); }
            else { g['upBare' + x].push(u.ms); g['longBare' + x].push(u.longest); }
          }
        log(`${n}: first frame ${g.up.at(-1).toFixed(0)} / ${g.upBare.at(-1).toFixed(0)} ms, longest task ${g.long.at(-1)} ms` +
            (n === 'chromium' ? `; at 4x ${g.up4.at(-1).toFixed(0)} / ${g.upBare4.at(-1).toFixed(0)} ms, longest task ${g.long4.at(-1)} ms` : ''));
      }
      if (parts.has('run')) {
        let one, base;
        if (pageFirst) { one = await run(b, pid); base = await bare(b, pid); }
        else { base = await bare(b, pid); one = await run(b, pid); }
        g.pace.push(one.pace); g.cpu.push(one.cpu); g.bare.push(base.cpu); g.ratio.push(one.cpu / base.cpu);
        g.stalls.push(one.stalls); g.longest.push(one.longest);
        g.bareRate.push(base.perSecond); g.bareStalls.push(base.stalls); g.bareLongest.push(base.longest);
        log(`${n}: pace ${one.pace.toFixed(4)} (timer stalls over 100 ms: ${one.stalls}, longest gap ${one.longest.toFixed(0)} ms), ` +
            `CPU ${one.cpu.toFixed(1)} % / bare ${base.cpu.toFixed(1)} % (bare page's stalls: ${base.stalls})`);
      }
      if (parts.has('throttled') && n === 'chromium')
        for (const rate of rates) {
          const at = g.rate[rate] ??= { page: {}, bare: {} };
          for (const which of order) {
            const t = await throttled(b, which === 'page' ? 'vedeni-tepla.html' : 'bare.html', rate);
            for (const k of Object.keys(t)) push(at[which], k, t[k]);
            log(`${n} at ${rate}x, ${which}: pace ${t.pace.toFixed(3)}, ${t.fps.toFixed(1)} frames/s, ` +
                `95th percentile between frames ${t.p95.toFixed(1)} ms, main thread busy ${(100 * t.busy).toFixed(0)} %`);
          }
          push(at.page, 'p95ratio', at.page.p95.at(-1) / at.bare.p95.at(-1));
        }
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
const ms = v => v === null || v === undefined || Number.isNaN(v) ? '-' : `${v.toFixed(0)} ms`;
for (const n of names) {
  const g = got[n];
  if (parts.has('run')) {
    const pace = median(g.pace), ratio = median(g.ratio);
    row(`pace, ${n}: simulated s per wall s${of}`, pace.toFixed(4), '>= 0.99', pace >= 0.99);
    row(`pace, ${n}: timer stalls > 100 ms / longest gap (medians)`, `${median(g.stalls)} / ${median(g.longest).toFixed(0)} ms`, '-');
    row(`floor, ${n}: bare page's 10 ms timer, events per s`, median(g.bareRate).toFixed(1), '-');
    row(`floor, ${n}: bare page's stalls > 100 ms / longest gap`, `${median(g.bareStalls)} / ${median(g.bareLongest).toFixed(0)} ms`, '-');
    row(`cost, ${n}: browser CPU during a run / bare page, %`, `${median(g.cpu).toFixed(1)} / ${median(g.bare).toFixed(1)} %`, '-');
    row(`cost, ${n}: ratio page / bare, run after run`, `${ratio.toFixed(2)}x`, '<= 1.0x', ratio <= 1.0);
  }
  if (parts.has('startup')) {
    const up = median(g.up), upBare = median(g.upBare);
    row(`start-up, ${n}: to first painted frame, page / bare`, `${up.toFixed(0)} / ${upBare.toFixed(0)} ms`, '-');
    row(`start-up, ${n}: ratio page / bare (medians)`, `${(up / upBare).toFixed(2)}x`, '<= 1.5x', up / upBare <= 1.5);
    if (n === 'chromium') {
      row(`start-up, ${n}: longest main-thread task, page / bare`, `${ms(median(g.long))} / ${ms(median(g.longBare))}`, '-');
      row(`start-up, ${n} at 4x: first frame, page / bare`, `${median(g.up4).toFixed(0)} / ${median(g.upBare4).toFixed(0)} ms`, '-');
      row(`start-up, ${n} at 4x: longest main-thread task, page`, ms(median(g.long4)), '<= 100 ms', median(g.long4) <= 100);
    }
  }
  for (const [rate, at] of Object.entries(g.rate)) {
    const p = at.page, b = at.bare, pace = median(p.pace);
    const paceTarget = rate >= 10 ? 0.98 : 0.99;
    row(`${rate}x, ${n}: pace, page / bare${of}`, `${pace.toFixed(3)} / ${median(b.pace).toFixed(3)}`,
        rate >= 6 ? `>= ${paceTarget}` : '-', rate >= 6 ? pace >= paceTarget : undefined);
    row(`${rate}x, ${n}: frames per s, page / bare`, `${median(p.fps).toFixed(1)} / ${median(b.fps).toFixed(1)}`, '-');
    const ratio = median(p.p95ratio);
    row(`${rate}x, ${n}: 95th pct between frames, page / bare`, `${median(p.p95).toFixed(1)} / ${median(b.p95).toFixed(1)} ms`, '-');
    row(`${rate}x, ${n}: that ratio, run after run`, `${ratio.toFixed(2)}x`, rate >= 6 ? '<= 1.25x' : '-',
        rate >= 6 ? ratio <= 1.25 : undefined);
    row(`${rate}x, ${n}: main thread busy, page / bare`, `${(100 * median(p.busy)).toFixed(0)} / ${(100 * median(b.busy)).toFixed(0)} %`, '-');
  }
}
const size = Object.values(files).reduce((s, f) => s + fs.statSync(f).size, 0);
row('size: the page\'s files (html, js, wasm, recording)', `${(size / 1e6).toFixed(2)} MB`, '<= 4.5 MB', size <= 4.5e6);
for (const [k, f] of Object.entries(files)) row(`size: ${k}`, `${(fs.statSync(f).size / 1e6).toFixed(3)} MB`, '-');

console.log(`${'benchmark'.padEnd(62)} ${'figure'.padEnd(18)} ${'target'.padEnd(12)} met?`);
console.log(`${'---------'.padEnd(62)} ${'------'.padEnd(18)} ${'------'.padEnd(12)} ----`);
for (const r of rows) console.log(r);
console.log(`\ntargets met: ${met} of ${total}   (load average at the end: ${os.loadavg().map(x => x.toFixed(2)).join(' ')})`);

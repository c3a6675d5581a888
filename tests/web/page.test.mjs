// The page in Debian's Chromium or Firefox ESR, headless and offline, driven
// by puppeteer-core, or in WebKitGTK through WebDriver (webkit.mjs):
//   node --test tests/web/page.test.mjs   with VT_PAGE_DIR the folder of
//   vedeni-tepla.html, VT_BROWSER chromium (default), firefox or webkit,
//   and VT_CAPTURE the recording of a PulseAudio null sink the browser
//   plays to.
// tests/web/page-tests sets all three up and runs this in each browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import { launch, czech } from './browser.mjs';
import { axeViolations } from './axe.mjs';
import { serve, pageFiles } from './serve.mjs';

const dir = process.env.VT_PAGE_DIR;
const kind = process.env.VT_BROWSER || 'chromium';
const capture = process.env.VT_CAPTURE;
const audioPy = fileURLToPath(new URL('../e2e/audio.py', import.meta.url));
const recording = fileURLToPath(new URL('../../assets/komentar.wav', import.meta.url));
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vt-page-'));
let server, base, framedUrl, browser;

before(async () => {
  assert.ok(dir && fs.existsSync(path.join(dir, 'vedeni-tepla.html')), 'VT_PAGE_DIR holds no vedeni-tepla.html');
  // The page's three files from a server of our own: a .wasm does not load from file://.
  // The page in frames, as a learning platform embeds it: one allowed full
  // screen, one not (as a frame from another origin is unless allowed; this
  // one stays of the same origin for the test to look inside).
  const framed = {};
  for (const [name, allow] of [['framed.html', ` allow="fullscreen 'none'"`], ['framed-full.html', ' allow="fullscreen"']]) {
    framed[name] = path.join(tmp, name);
    fs.writeFileSync(framed[name], `<!doctype html><meta charset="utf-8"><title>LMS</title><body style="margin:0">
<iframe src="vedeni-tepla.html"${allow} style="border:0;width:1000px;height:800px"></iframe>`);
  }
  let url;
  ({ server, url } = await serve({ ...pageFiles(dir), ...framed }));
  base = url('vedeni-tepla.html');
  framedUrl = name => url(name);
  // The commentary must reach the sound server.
  browser = await launch(kind, { sound: true });
});

// WebKitGTK's device pixel ratio is the whole browser's (webkit.mjs): a page
// at another ratio opens in a browser of its own, started when first asked for.
const others = new Map();
async function browserAt(scale) {
  if (kind !== 'webkit' || scale === browser.scale) return browser;
  if (!others.has(scale)) others.set(scale, await launch(kind, { sound: true, scale }));
  return others.get(scale);
}

after(async () => {
  for (const b of others.values()) await b.close();
  await browser?.close();
  server?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// A page under Czech settings at the given viewport; fails on any error of the page.
// first: a function run in the page before its own scripts (not in WebKit).
async function open({ width = 1280, height = 720, scale = 1, touch = false, first = null } = {}) {
  const shown = await browserAt(scale);
  const page = await shown.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('dialog', d => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch });
  // Czech as the browser's own language and as the one the user prefers.
  const cdp = await czech(shown, page);
  if (first) await page.evaluateOnNewDocument(first);
  await page.goto(base);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready());
  return { page, cdp, errors };
}

// The page's point of a layout point of the demonstration.
async function at(page, x, y) {
  return page.evaluate((x, y) => {
    const r = VT.testing.mainForm().getBoundingClientRect();
    return [r.left + x * r.width / 800, r.top + y * r.height / 450];
  }, x, y);
}

// What a reading shows now (its proxy says it at the live region's pace).
const reading = (page, name) => page.evaluate(n => VT.testing.shown(n), name);
const caption = (page, i) => page.$$eval('button.vt-button', (b, i) => b[i].textContent, i);
const sleep = ms => new Promise(r => setTimeout(r, ms));
const section = page => page.$eval('input[aria-label="Průřez dolní tyče"]', e => e.parentNode.textContent.match(/\d+,\d\d cm/)[0]);

// The lower rod's cross-section as a drag of the slider leaves it.
async function setSlider(page, name, value) {
  await page.$eval(`input[aria-label="${name}"]`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input'));
  }, value);
}

async function waitReading(page, name, text, timeout) {
  await page.waitForFunction((n, t) => VT.testing.shown(n) === t,
                             { timeout, polling: 50 }, name, text);
}

// Colours in a box of a canvas's device pixels (the canvas: "main", the
// demonstration's, or a selector's), "r,g,b,a" each, with their counts.
function colours(page, selector, box) {
  return page.evaluate((selector, box) => {
    const c = selector === 'main' ? VT.testing.mainCanvas() : document.querySelector(selector), [x, y, w, h] = box || [0, 0, c.width, c.height];
    const d = c.getContext('2d').getImageData(x, y, w, h).data, seen = {};
    for (let i = 0; i < d.length; i += 4) {
      const k = `${d[i]},${d[i + 1]},${d[i + 2]},${d[i + 3]}`;
      seen[k] = (seen[k] || 0) + 1;
    }
    return seen;
  }, selector, box);
}

// Where a canvas has ink (opaque and dark): [left, top, right, bottom] in
// device pixels, inclusive.
function ink(page, selector) {
  return page.evaluate(selector => {
    const c = selector === 'main' ? VT.testing.mainCanvas() : document.querySelector(selector), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let box = null;
    for (let y = 0; y < c.height; ++y)
      for (let x = 0; x < c.width; ++x) {
        const i = (y * c.width + x) * 4;
        if (d[i + 3] < 128 || d[i] > 100 || d[i + 1] > 100 || d[i + 2] > 100) continue;
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
      }
    return box;
  }, selector);
}

// What the sound server played from byte `from` of the capture to its end now.
function played(from) {
  const to = fs.statSync(capture).size, file = path.join(tmp, 'played.raw');
  const fd = fs.openSync(capture, 'r'), bytes = Buffer.alloc(to - from);
  fs.readSync(fd, bytes, 0, bytes.length, from);
  fs.closeSync(fd);
  fs.writeFileSync(file, bytes);
  return file;
}
const audio = (...args) => execFileSync('python3', [audioPy, ...args], { encoding: 'utf8' }).trim();

test('the demonstration is black around, in the middle, fitted with its proportions', async () => {
  for (const [width, height, left, top, w] of [[1280, 720, 0, 0, 1280], [1000, 800, 0, 118.75, 1000], [1600, 450, 400, 0, 800]]) {
    const { page, errors } = await open({ width, height });
    const r = await page.evaluate(() => { const r = VT.testing.mainForm().getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    assert.deepEqual(r, [left, top, w, w * 450 / 800], `${width} x ${height}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)');
    assert.equal(await page.title(), 'Vedení tepla');
    // Full screen from a button in the margin, where there is room for one.
    const button = await page.$('#vt-fullscreen');
    assert.equal(await button.isVisible(), height - w * 450 / 800 >= 88 || width - w >= 88, `${width} x ${height}`);
    if (await button.isVisible()) {
      // Its mark is drawn: a character would need a font the machine may lack.
      assert.equal(await button.evaluate(b => b.textContent), '');
      assert.ok(await button.evaluate(b => b.querySelector('svg').getBoundingClientRect().width) > 0);
      await button.click();
      await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the start makes its elements in tasks after the program\'s own, and shows the stage only once every canvas of it is painted', async (t) => {
  if (kind === 'webkit') return t.skip('WebKit\'s driver runs no script before the page\'s own');
  for (const scale of [1, 2]) {
    const { page, errors } = await open({
      scale,
      first: () => {
        // Each delivery of the observer ends a task that made elements on the
        // stage; the one that shows the stage is looked at before any frame.
        window.vtStart = { tasks: 0, shown: null };
        new MutationObserver(records => {
          const stage = document.getElementById('vt-stage');
          if (!stage) return;
          if (records.some(r => r.type === 'childList' && r.addedNodes.length && stage.contains(r.target))) ++vtStart.tasks;
          if (vtStart.shown || stage.style.visibility !== '') return;
          const canvases = [...stage.querySelectorAll('canvas')].filter(c => c.getClientRects().length);
          vtStart.shown = {
            canvases: canvases.length,
            blank: canvases.filter(c => {
              const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
              for (let i = 3; i < d.length; i += 4) if (d[i]) return false;
              return true;
            }).map(c => c.className + ' ' + c.width + 'x' + c.height),
          };
        }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
      },
    });
    const r = await page.evaluate(() => window.vtStart);
    assert.ok(r.tasks > 1, `at ${scale}: the elements made in ${r.tasks} task(s)`);
    assert.ok(r.shown && r.shown.canvases >= 6, `at ${scale}: ${JSON.stringify(r.shown)}`);
    assert.deepEqual(r.shown.blank, [], `at ${scale}: canvases shown before they were painted`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the start\'s paint, a band of a form at a time, gives the pixels of one paint of the whole', async (t) => {
  // At ratios that are not whole, where a picture cut in two would differ.
  if (kind === 'webkit') return t.skip('WebKitGTK\'s ratio is a whole number');
  for (const scale of [1.25, 1.5]) {
    const { page, errors } = await open({ width: 800, height: 450, scale });
    const canvases = () => page.evaluate(() => [...document.querySelectorAll('canvas.vt-canvas')]
      .map(c => c.getContext('2d')).filter(x => x).map(x => {
        const d = new Uint32Array(x.getImageData(0, 0, x.canvas.width, x.canvas.height).data.buffer);
        let h = 2166136261;
        for (const v of d) h = Math.imul(h ^ v, 16777619) >>> 0;
        return `${x.canvas.width}x${x.canvas.height}:${h}`;
      }));
    const banded = await canvases();
    // Another size and back: each form painted whole in one frame.
    for (const width of [1200, 800]) {
      await page.setViewport({ width, height: width * 450 / 800, deviceScaleFactor: scale });
      await page.waitForFunction(w => VT.testing.mainCanvas().width === w, { timeout: 3000 }, Math.round(width * scale));
      await sleep(200);
    }
    assert.deepEqual(await canvases(), banded, `at ${scale}`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('no full-screen button where there is no full screen: a frame not allowed it, a browser without it (an iPhone)', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const button = () => page.evaluate(() => {
    const w = document.querySelector('iframe')?.contentWindow ?? window;
    return w.getComputedStyle(w.document.getElementById('vt-fullscreen')).display;
  });
  for (const [name, shown] of [['framed-full.html', 'block'], ['framed.html', 'none']]) {
    await page.goto(framedUrl(name));
    await page.waitForFunction(() => frames[0].VT?.testing.ready(), { timeout: 20000 });
    assert.equal(await button(), shown, name);
  }
  // Element full screen gone, as on an iPhone: the button goes at the next fit.
  await page.goto(base);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready(), { timeout: 20000 });
  assert.equal(await button(), 'block');
  await page.evaluate(() => {
    delete Element.prototype.requestFullscreen;
    dispatchEvent(new Event('resize'));
    document.body.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
  });
  assert.equal(await button(), 'none');
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  await page.close();
});

test('the canvas and the captions are drawn at the device pixel ratio times the fit, and again when either changes', async (t) => {
  const { page } = await open({ width: 800, height: 450, scale: 2 });
  // A column through the upper rod's top edge has only the face, black
  // and white, no blend of them: edges fall on whole device pixels.
  const column = () => page.evaluate(() => {
    const c = VT.testing.mainCanvas(), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const at = (x, y) => { const i = (y * c.width + x) * 4; return `${d[i]},${d[i + 1]},${d[i + 2]}`; };
    const s = c.width / 800, seen = new Set();
    for (let y = Math.floor(190 * s); y < Math.floor(240 * s); ++y) seen.add(at(Math.floor(300 * s), y));
    return { size: [c.width, c.height], face: at(2, 2), seen: [...seen] };
  });
  for (const [width, height, scale, size] of [[800, 450, 2, [1600, 900]], [1200, 675, 2, [2400, 1350]], [1000, 563, 1.25, [1250, 703]]]) {
    // WebKitGTK's ratio is a whole number, fixed with its browser (an iPad's is 2).
    if (kind === 'webkit' && scale !== 2) { t.diagnostic(`no ratio ${scale} in WebKitGTK`); continue; }
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    await page.waitForFunction(w => VT.testing.mainCanvas().width === w, { timeout: 3000 }, size[0]);
    await sleep(100);
    const c = await column();
    assert.deepEqual(c.size, size);
    assert.deepEqual(c.seen.filter(x => ![c.face, '0,0,0', '255,255,255'].includes(x)), [], `${width} x ${height} at ${scale}`);
    assert.ok(c.seen.includes('0,0,0'), `no rod's edge at ${width} x ${height}`);
    // Start's caption (71 x 21 inside the border) in as many device pixels.
    const start = await page.$eval('button.vt-button canvas', c => [c.width, c.height]);
    assert.deepEqual(start, [Math.round(71 * size[0] / 800), Math.round(21 * size[0] / 800)], `${width} x ${height} at ${scale}`);
    assert.ok(await ink(page, 'button.vt-button canvas'), `Start has no caption at ${width} x ${height}`);
  }
  await page.close();
});

test('"MS Sans Serif" at scale 1 is its bitmap glyphs, on the canvas, the buttons and the group box, where the Linux program has them', async () => {
  for (const scale of [1, 2]) {
    const { page } = await open({ width: 800, height: 450, scale });
    const label = await page.evaluate(() => {
      const e = [...document.querySelectorAll('.vt-proxy')].find(e => e.textContent === 'Rychlost animace');
      return [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight];
    });
    // 84 x 13 as FreeType gives Wine's strike to the Linux program.
    assert.deepEqual(label.slice(2), [84, 13], `at scale ${scale}`);
    if (scale === 1) {
      // Two colours, face and ink: glyphs of a bitmap, no smoothing.
      const seen = Object.keys(await colours(page, 'main', label));
      assert.equal(seen.length, 2, seen.join(' '));
      // Captions: only opaque black ink on nothing, at the Linux program's
      // pixels (docs/screenshot.png): Pauza's ink at 23..51 x 8..16 of the
      // button (2 pixels of border), "Dolní tyč" at 10..51 x 2..12 of its box.
      await page.click('button.vt-button');  // Pauza is enabled in a run
      await sleep(100);
      const pauza = 'button.vt-button:nth-of-type(2) canvas';
      const group = 'div:has(> fieldset.vt-group):not([style*="display: none"]) > canvas.vt-caption';
      for (const [selector, box] of [[pauza, [21, 6, 49, 14]], [group, [10, 2, 51, 12]]]) {
        const inks = Object.keys(await colours(page, selector)).filter(k => !k.endsWith(',0') && k !== '255,255,255,255' && k !== '128,128,128,255');
        assert.deepEqual(inks, ['0,0,0,255'], selector);
        assert.deepEqual(await ink(page, selector), box, selector);
      }
    } else {
      // Above scale 1 the outline stand-in, smoothed.
      const seen = Object.keys(await colours(page, 'button.vt-button canvas'));
      assert.ok(seen.length > 3, seen.join(' '));
    }
    await page.close();
  }
});

test('the decimal separators the page knows without asking Intl are those Intl gives; any other language asks Intl', async () => {
  const { page, errors } = await open();
  const r = await page.evaluate(() => {
    const wrong = Object.entries(VT.KNOWN_DECIMALS).filter(([lang, sep]) => String.fromCharCode(VT.intlDecimal(lang)) !== sep);
    // Swiss German writes 1.5 where German writes 1,5.
    Object.defineProperty(navigator, 'languages', { get: () => ['de-CH'], configurable: true });
    return { wrong, swiss: String.fromCharCode(VT.regionalDecimal()), german: String.fromCharCode(VT.intlDecimal('de')) };
  });
  assert.deepEqual(r, { wrong: [], swiss: '.', german: ',' });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a run at normal speed of the 5,00 cm² rod ends at 3,00 s and 6,00 s, no sooner than wall time; the live region tells of it calmly, and the readings\' proxies change only with it', async () => {
  const { page, errors } = await open();
  // The browser's decimal separator under Czech settings.
  assert.equal(await section(page), '10,00 cm');
  await setSlider(page, 'Průřez dolní tyče', 50);
  assert.equal(await section(page), '5,00 cm');
  // Every sentence the live region is given, with its time; every text a
  // reading's proxy says.
  const names = ['Teplota horní tyče', 'Čas ohřevu horní tyče', 'Teplota dolní tyče', 'Čas ohřevu dolní tyče'];
  await page.evaluate(names => {
    const region = VT.testing.announcer();
    window.told = [];
    new MutationObserver(() => told.push([performance.now(), region.textContent])).observe(region, { childList: true, characterData: true, subtree: true });
    window.proxied = Object.fromEntries(names.map(n => [n, []]));
    for (const n of names) {
      const el = document.querySelector(`[aria-label="${n}"]`);
      new MutationObserver(() => proxied[n].push(el.textContent)).observe(el, { childList: true, characterData: true, subtree: true });
    }
  }, names);
  const start = Date.now();
  await page.click('button.vt-button');  // Start
  await waitReading(page, 'Čas ohřevu horní tyče', '3,00 s', 15000);
  await waitReading(page, 'Čas ohřevu dolní tyče', '6,00 s', 15000);
  // Simulated time never runs ahead of wall time, whatever the timer's jitter.
  assert.ok(Date.now() - start >= 5900, `ended after ${Date.now() - start} ms`);
  assert.equal(await reading(page, 'Teplota dolní tyče'), '100 °C');
  // Each reading's last mention is its final value.
  const finals = ['Teplota horní tyče 100 °C', 'Čas ohřevu horní tyče 3,00 s', 'Teplota dolní tyče 100 °C', 'Čas ohřevu dolní tyče 6,00 s'];
  await page.waitForFunction(finals => finals.every(f => {
    const name = f.replace(/ [^ ]+ [^ ]+$/, '');
    const last = [...told].reverse().find(([, t]) => t.split(', ').some(p => p.startsWith(name + ' ')));
    return last && last[1].split(', ').includes(f);
  }), { timeout: 5000, polling: 100 }, finals);
  const told = await page.evaluate(() => told);
  assert.ok(told.length >= 3, `only ${told.length} sentences in a 6 s run`);
  for (let i = 1; i < told.length; ++i)
    assert.ok(told[i][0] - told[i - 1][0] >= 900, `sentences ${told[i][0] - told[i - 1][0]} ms apart: ${told[i - 1][1]} / ${told[i][1]}`);
  // A proxy says what the sentences said of its reading, no more often
  // (a text per timer event floods a screen reader with events), and ends
  // on the final value.
  const proxied = await page.evaluate(() => proxied);
  for (const [i, n] of names.entries()) {
    const said = told.map(([, t]) => t.split(', ').find(p => p.startsWith(n + ' '))).filter(Boolean).map(p => p.slice(n.length + 1));
    assert.deepEqual(proxied[n], said, n);
    assert.equal(proxied[n].at(-1), finals[i].slice(n.length + 1), n);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

// Every paint of a canvas, with the animation frame it came in (null:
// outside any), and the page's own count of frames, from now on.
function countPaints(page) {
  return page.evaluate(() => {
    window.paints = [];
    window.frames = 0;
    VT.testing.onPaint = (id, frame) => paints.push([id, frame]);
    const count = () => { ++frames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
}
// After the next two animation frames (the page paints in the first).
const twoFrames = page => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
// No canvas twice in one frame, and none outside a frame.
function assertOncePerFrame(paints) {
  const seen = new Set();
  for (const [id, frame] of paints) {
    assert.notEqual(frame, null, `canvas ${id} painted outside an animation frame`);
    assert.ok(!seen.has(`${id} ${frame}`), `canvas ${id} painted twice in the frame of ${frame} ms`);
    seen.add(`${id} ${frame}`);
  }
  return new Set(paints.map(p => p[1])).size;
}

test('the page paints at most once an animation frame, whatever number of timer events fell due', async () => {
  const { page, errors } = await open();
  await countPaints(page);
  // Twenty timer events fall due in one task (the page's clock in the
  // test's hand): no paint in it, one at the next frame, with all of them.
  const during = await page.evaluate(() => {
    let now = performance.now();
    performance.now = () => now;
    const wake = VT.testing.holdTimers();
    document.querySelector('button.vt-button').click();  // Start
    paints.length = 0;
    for (let i = 0; i < 20; ++i) { now += 10; wake(); }
    return paints.length;
  });
  assert.equal(during, 0);
  await twoFrames(page);
  const held = await page.evaluate(() => paints);
  assert.equal(assertOncePerFrame(held), 1, JSON.stringify(held));
  assert.equal(await reading(page, 'Čas ohřevu horní tyče'), '0,20 s');
  await page.close();

  // A tenfold run on the browser's own timer: the bars and readings change
  // on every event, the canvas at most once a frame.
  const run = await open();
  await countPaints(run.page);
  await setSlider(run.page, 'Rychlost animace', 2);
  await run.page.click('button.vt-button');
  await waitReading(run.page, 'Čas ohřevu horní tyče', '3,00 s', 10000);
  const { paints, frames } = await run.page.evaluate(() => ({ paints, frames }));
  const painted = assertOncePerFrame(paints);
  assert.ok(painted > 0 && painted <= frames, `${painted} frames painted of ${frames}`);
  assert.deepEqual([...errors, ...run.errors], []);
  await run.page.close();
});

test('a frame draws only what changed: no clearing, none of a rod at 100 °C, a few glyphs of a reading', async () => {
  const { page, errors } = await open({ width: 800, height: 450 });
  await setSlider(page, 'Průřez dolní tyče', 10);  // 1,00 cm²: heating on long after the upper rod
  const drawn = await page.evaluate(async () => {
    const frame = () => new Promise(r => requestAnimationFrame(r));
    let now = performance.now();
    performance.now = () => now;
    const wake = VT.testing.holdTimers();
    document.querySelector('button.vt-button').click();  // Start
    // To 3,01 s: the upper rod has reached 100 °C and shows its time.
    for (let i = 0; i < 301; ++i) { now += 10; wake(); }
    await frame(); await frame();
    const ctx = VT.testing.mainCanvas().getContext('2d'), calls = [];
    for (const k of ['fillRect', 'clearRect', 'drawImage']) {
      ctx[k] = function (...a) {
        // The warm-up copies a pixel of the canvas onto itself, changing
        // nothing; it may still be going on a slow machine.
        if (k === 'drawImage' && a[0] === this.canvas) return CanvasRenderingContext2D.prototype[k].apply(this, a);
        // Where a drawing lands: [x, y, w, h].
        const to = a.length === 9 ? a.slice(5) : [a[1], a[2], a[0].width, a[0].height];
        calls.push(k === 'drawImage' ? [k, ...to] : [k, ...a]);
        return CanvasRenderingContext2D.prototype[k].apply(this, a);
      };
    }
    now += 10; wake();  // 3,02 s: one digit of the lower rod's time
    await frame(); await frame();
    return calls;
  });
  assert.ok(drawn.length > 0, 'nothing drawn');
  assert.deepEqual(drawn.filter(c => c[0] === 'clearRect'), []);
  // The upper rod's rows (its bar, its readings) are left alone.
  const upper = drawn.filter(([, , y, , h]) => y < 268 && y + h > 203);
  assert.deepEqual(upper, [], 'drawn over the upper rod');
  // "3,01 s" to "3,02 s": fewer glyphs than the reading has.
  const glyphs = drawn.filter(c => c[0] === 'drawImage').length;
  assert.ok(glyphs > 0 && glyphs < 5, `${glyphs} glyphs drawn`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('once the page has warmed up, a run\'s first frames make no glyph of a number and no other canvas', async () => {
  // At 1 the captions are bitmap glyphs, at 2 outline ones; the readings
  // are outline glyphs at the demonstration's scale (1.6 here). A reading's
  // unit may still come to a new phase as its number's width changes (in
  // WebKit " °C" did): those glyphs are all the frames may make.
  for (const scale of [1, 2]) {
    const { page, errors } = await open({ scale });
    await page.waitForFunction(() => VT.warmUp.done && VT.presentDue.size === 0, { timeout: 30000, polling: 100 });
    const r = await page.evaluate(async () => {
      const frame = () => new Promise(r => requestAnimationFrame(r));
      const make = document.createElement;
      let made = 0;
      document.createElement = function (tag, ...rest) {
        if (String(tag).toLowerCase() === 'canvas') ++made;
        return make.call(this, tag, ...rest);
      };
      const before = new Set(VT.outlineGlyphs.keys());
      document.querySelector('button.vt-button').click();  // Start
      for (let i = 0; i < 10; ++i) await frame();
      document.createElement = make;
      const added = [...VT.outlineGlyphs].filter(([k]) => !before.has(k));
      const ch = k => k.split('\u0000')[2];
      return { made, units: added.filter(([, g]) => g.canvas).length,
               numbers: added.filter(([k]) => VT.WARM_CHARACTERS.includes(ch(k))).map(([k]) => ch(k)) };
    });
    assert.deepEqual(r.numbers, [], `at ${scale}: a number's glyphs`);
    assert.equal(r.made, r.units, `at ${scale}: canvases besides the units' glyphs`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

// A page hidden as a browser hides a tab that is not in front: another
// page brought in front of it. Returns show(), which brings it back.
async function hide(page) {
  const other = await page.browser().newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  return async () => {
    await page.bringToFront();
    await other.close();
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5000 });
  };
}

test('a hidden page paints nothing; shown again it reads as a run never hidden, at the same simulated time', async (t) => {
  // WebKitGTK's driver keeps one page at a time: nothing to put in front.
  if (kind === 'webkit') { t.diagnostic('no second page in WebKitGTK'); return; }
  // Two runs on the same clock and the same timer events (the test's), one
  // of them hidden through the middle: its paints there, and what it shows
  // at the end (the canvas's pixels, the readings' texts).
  async function run(hidden) {
    const { page, errors } = await open();
    await countPaints(page);
    await page.evaluate(() => {
      window.now = performance.now();
      performance.now = () => now;
      window.wake = VT.testing.holdTimers();
      document.querySelector('button.vt-button').click();  // Start
    });
    // `ms` of the run, a timer event each 10 ms; then one wake-up a second
    // late, as a hidden page's timer wakes (the timer makes up ten events).
    const steps = ms => page.evaluate(ms => {
      for (let t = 0; t < ms; t += 10) { now += 10; wake(); }
      now += 1000;
      wake();
    }, ms);
    await steps(800);
    await twoFrames(page);
    const show = hidden ? await hide(page) : null;
    const before = await page.evaluate(() => paints.length);
    await steps(700);
    await sleep(300);
    const middle = await page.evaluate(from => paints.slice(from), before);
    if (show) await show();
    await twoFrames(page);
    const end = await page.evaluate(() => {
      const c = VT.testing.mainCanvas(), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let hash = 0;
      for (let i = 0; i < d.length; ++i) hash = (hash * 31 + d[i]) | 0;
      return { hash, shown: ['Teplota horní tyče', 'Čas ohřevu horní tyče', 'Teplota dolní tyče', 'Čas ohřevu dolní tyče'].map(VT.testing.shown) };
    });
    assertOncePerFrame(await page.evaluate(() => paints));
    assert.deepEqual(errors, []);
    await page.close();
    return { middle, ...end };
  }
  const seen = await run(false), hidden = await run(true);
  assert.ok(seen.middle.length > 0, 'the page in front painted nothing');
  assert.deepEqual(hidden.middle, [], 'the hidden page painted');
  assert.deepEqual(hidden.shown, seen.shown);
  assert.equal(hidden.hash, seen.hash, 'the canvas differs from the run that was never hidden');
});

test('through a timer that wakes late, as Firefox\'s does, simulated time stays wall time (the page\'s clock in the test\'s hand)', async () => {
  const { page, errors } = await open();
  const shown = await page.evaluate(() => {
    let now = performance.now(), i = 0, t = 0;
    performance.now = () => now;
    const wake = VT.testing.holdTimers();
    document.querySelector('button.vt-button').click();
    // Gaps of 10 to 34 ms, never less than the interval.
    const gaps = [10, 11, 10, 34, 12, 10, 20, 13, 10, 27];
    const shown = [];
    for (const target of [1000, 2000, 2500]) {
      while (t < target) {
        const gap = Math.min(gaps[i++ % gaps.length], target - t);
        t += gap;
        now += gap;
        wake();
      }
      shown.push(VT.testing.shown('Čas ohřevu horní tyče'));
    }
    return shown;
  });
  assert.deepEqual(shown, ['1,00 s', '2,00 s', '2,50 s']);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tenfold run ends at the same readings', async () => {
  const { page, errors } = await open();
  await setSlider(page, 'Průřez dolní tyče', 50);
  await setSlider(page, 'Rychlost animace', 2);
  const start = Date.now();
  await page.click('button.vt-button');
  await waitReading(page, 'Čas ohřevu dolní tyče', '6,00 s', 15000);
  assert.ok(Date.now() - start < 5000, `a tenfold run took ${Date.now() - start} ms`);
  assert.equal(await reading(page, 'Čas ohřevu horní tyče'), '3,00 s');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Pauza holds the run, Pokračovat goes on, Reset starts again', async () => {
  const { page, errors } = await open();
  const buttons = await page.$$('button.vt-button');
  await buttons[0].click();
  // Mid-run by the run's own clock, however busy the machine.
  // (The reading as the program sets it: its proxy says it only with the
  // live region's sentences, seconds apart.)
  await page.waitForFunction(() => /^1,\d\d s$/.test(VT.testing.shown('Čas ohřevu horní tyče')),
                             { timeout: 10000, polling: 50 });
  await buttons[1].click();
  assert.equal(await caption(page, 1), 'Pokračovat');
  const held = await reading(page, 'Čas ohřevu horní tyče');
  assert.match(held, /^[12],\d\d s$/);
  await sleep(1000);
  assert.equal(await reading(page, 'Čas ohřevu horní tyče'), held);
  await buttons[1].click();
  assert.equal(await caption(page, 1), 'Pauza');
  await waitReading(page, 'Čas ohřevu horní tyče', '3,00 s', 10000);
  await buttons[2].click();
  await waitReading(page, 'Čas ohřevu horní tyče', '0 s', 3000);
  await waitReading(page, 'Teplota dolní tyče', '0 °C', 3000);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the picture buttons light up under the pointer and go back when it leaves', async () => {
  const { page, errors } = await open({ width: 800, height: 450 });
  const red = () => page.evaluate(() => {
    const d = VT.testing.mainCanvas().getContext('2d').getImageData(696, 40, 94, 27).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] > 150 && d[i + 1] < 90 && d[i + 2] < 90) ++n;
    return n;
  });
  assert.equal(await red(), 0);
  await page.mouse.move(712, 54);
  await sleep(200);
  assert.ok(await red() > 50, 'Komentář is not red under the pointer');
  await page.mouse.move(400, 420);
  await sleep(200);
  assert.equal(await red(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

// The pictures at device pixel ratio 2 and 3: each is its drawing for that
// scale (assets/<name>_<scale>x.*), not the 1x picture scaled up; under the
// pointer too. Mean difference per channel (0..255) allowed from the
// drawing, and the least by which it must differ from the upscale.
const SAME_AS_DRAWING = 1.5, UNLIKE_UPSCALE = 3;
const assets = fileURLToPath(new URL('../../assets/', import.meta.url));
const asset = stem => {
  const file = fs.readdirSync(assets).find(f => f.startsWith(stem + '.'));
  const type = file.endsWith('.png') ? 'image/png' : file.endsWith('.bmp') ? 'image/bmp' : 'image/jpeg';
  return `data:${type};base64,${fs.readFileSync(path.join(assets, file)).toString('base64')}`;
};
// [mean difference from the drawing, from the 1x picture scaled up smoothly]
// of the main canvas's device pixels where the picture at layout (x, y) lies.
function pictureAt(page, x, y, scale, drawing, one) {
  return page.evaluate(async (x, y, scale, drawing, one) => {
    const load = src => new Promise((ok, no) => { const i = new Image(); i.onload = () => ok(i); i.onerror = no; i.src = src; });
    const [big, small] = [await load(drawing), await load(one)];
    const w = big.width, h = big.height;
    const pixels = (img, smooth) => {
      const c = document.createElement('canvas');
      c.width = w; c.height = h;
      const g = c.getContext('2d');
      g.imageSmoothingEnabled = smooth;
      g.imageSmoothingQuality = 'low';
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const shown = VT.testing.mainCanvas().getContext('2d').getImageData(x * scale, y * scale, w, h).data;
    const mad = d => { let t = 0; for (let i = 0; i < d.length; ++i) if (i % 4 !== 3) t += Math.abs(d[i] - shown[i]); return t / (w * h * 3); };
    return [mad(pixels(big, false)), mad(pixels(small, true))];
  }, x, y, scale, drawing, one);
}

test('at device pixel ratio 2 and 3 each picture, and each commentary look under the pointer, is its drawing for that scale, not the 1x picture scaled up', async (t) => {
  for (const scale of [2, 3]) {
    const { page, errors } = await open({ width: 800, height: 450, scale });
    const expectPicture = async (what, stem, x, y) => {
      const ext = stem === 'close' ? 'bmp' : 'jpg';
      let m;
      for (let i = 0; i < 20; ++i) {  // a hover look comes with the next paint
        m = await pictureAt(page, x, y, scale, asset(`${stem}_${scale}x`), asset(stem));
        if (m[0] <= SAME_AS_DRAWING) break;
        await sleep(50);
      }
      t.diagnostic(`${scale}: ${what}: ${m[0].toFixed(2)} from ${stem}_${scale}x, ${m[1].toFixed(2)} from the upscale`);
      assert.ok(m[0] <= SAME_AS_DRAWING && m[1] >= UNLIKE_UPSCALE,
                `${scale}: ${what} differs from ${stem}_${scale}x by ${m[0].toFixed(2)} (allowed ${SAME_AS_DRAWING}), from ${stem}.${ext} scaled up by ${m[1].toFixed(2)} (at least ${UNLIKE_UPSCALE})`);
    };
    await page.mouse.move(400, 420);
    for (const [what, stem, x, y] of [['the title', 'title', 8, 8], ['the close glyph', 'close', 786, 8],
                                      ['Komentář', 'kom', 696, 40], ['its stop', 'kom_nop', 696, 80]])
      await expectPicture(what, stem, x, y);
    for (const [what, lit, stem, x, y] of [['Komentář', 'kom_cer', 'kom', 696, 40], ['its stop', 'kom_cer_nop', 'kom_nop', 696, 80]]) {
      await page.mouse.move(...await at(page, x + 10, y + 10));
      await expectPicture(`${what} under the pointer`, lit, x, y);
      await page.mouse.move(400, 420);
      await expectPicture(`${what}, the pointer gone`, stem, x, y);
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('a tap on Komentář plays the recording through the sound server; the stop button silences it', async () => {
  assert.ok(capture && fs.existsSync(capture), 'VT_CAPTURE names no recording of the sound server (tests/web/page-tests makes one)');
  const { page, errors } = await open({ width: 800, height: 450, touch: true });
  const from = fs.statSync(capture).size;
  await page.touchscreen.tap(712, 54);
  await page.waitForFunction(() => VT.testing.soundPlaying(), { timeout: 10000 });
  await sleep(5000);
  // As tests/e2e/commentary.sh hears the Linux program: most quarter
  // seconds of the recording's first 3 s, loud enough.
  const result = audio('match', recording, played(from), '3');
  const matched = +(/matched=(\d+)/.exec(result)?.[1] ?? 0), level = +(/ rms=([\d.]+)/.exec(result)?.[1] ?? 0);
  assert.ok(matched >= 10, `the sound server did not play the commentary: ${result}`);
  assert.ok(level > 300, `the commentary is too quiet: ${result}`);
  await page.touchscreen.tap(708, 93);
  await page.waitForFunction(() => !VT.testing.soundPlaying(), { timeout: 2000 });
  await sleep(300);
  const quiet = fs.statSync(capture).size;
  await sleep(1000);
  const end = fs.statSync(capture).size;
  assert.ok(end - quiet >= 44100, `the capture stalled: ${end - quiet} bytes in 1 s`);
  const rms = +audio('rms', capture, String(quiet), String(end));
  assert.ok(rms < 5, `sound after the stop button (RMS ${rms})`);
  assert.deepEqual(errors, []);
  await page.close();
});

// WebKitGTK's driver delivers its touches as the mouse's (pointerType
// "mouse"): there the taps and the drag are the pointer's.
test('touch: a tap presses a button and a picture button, a drag moves a slider', async () => {
  const { page, errors } = await open({ width: 800, height: 450, touch: true });
  await page.touchscreen.tap(453, 68);  // Start
  await page.waitForFunction(() => !document.querySelectorAll('button.vt-button')[1].disabled, { timeout: 2000 });
  await page.touchscreen.tap(453, 148);  // Reset
  await page.waitForFunction(() => document.querySelectorAll('button.vt-button')[1].disabled, { timeout: 2000 });
  // The lower rod's slider (150 px from 34, 112) from its right end to its left.
  await page.touchscreen.touchStart(178, 122);
  for (const x of [150, 110, 70, 30]) await page.touchscreen.touchMove(x, 122);
  await page.touchscreen.touchEnd();
  assert.equal(await section(page), '1,00 cm');
  // The picture button: the commentary starts.
  await page.touchscreen.tap(712, 54);
  await page.waitForFunction(() => VT.testing.soundPlaying(), { timeout: 10000 });
  await page.touchscreen.tap(708, 93);
  await page.waitForFunction(() => !VT.testing.soundPlaying(), { timeout: 2000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('Tab goes round the controls in their order; keys move a slider and press a button and a picture button', async () => {
  const { page, errors } = await open({ width: 800, height: 450 });
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') || document.activeElement.textContent);
  const seen = [];
  for (let i = 0; i < 7; ++i) { await page.keyboard.press('Tab'); seen.push(await focused()); }
  // Pauza is disabled until a run starts; the drawn tab stops come last, as
  // on the desktop. (One more Tab would leave the page for the browser's own
  // controls, and keys with it.)
  assert.deepEqual(seen, ['Start', 'Reset', 'Průřez dolní tyče', 'Rychlost animace', 'Spustit komentář',
                          'Zastavit komentář', 'Zavřít']);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(), 'Zastavit komentář');
  // Ticks at every Frequency-th position, as the layout asks.
  const ticks = name => page.$eval(`input[aria-label="${name}"]`, e => VT.testing.ticks(e));
  assert.deepEqual([await ticks('Průřez dolní tyče'), await ticks('Rychlost animace')], [10, 3]);
  await page.focus('input[aria-label="Průřez dolní tyče"]');
  // As on the desktop: Left and Up go down, Right and Down up, a page is two steps.
  for (const [key, want] of [['Home', '1,00 cm'], ['ArrowRight', '1,10 cm'], ['PageDown', '1,30 cm'], ['ArrowUp', '1,20 cm'],
                             ['End', '10,00 cm'], ['ArrowLeft', '9,90 cm'], ['PageUp', '9,70 cm']]) {
    await page.keyboard.press(key);
    assert.equal(await section(page), want, key);
  }
  // Space on a button, Enter on another.
  await page.focus('button.vt-button');
  await page.keyboard.press(' ');
  await page.waitForFunction(() => !document.querySelectorAll('button.vt-button')[1].disabled, { timeout: 2000 });
  await page.focus('button.vt-button:nth-of-type(3)');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('button.vt-button')[1].disabled, { timeout: 2000 });
  // Space on the commentary's picture button, Enter on the stop button; the
  // framework draws the focus mark around a focused picture button.
  const mark = () => page.evaluate(() => VT.testing.mainCanvas().getContext('2d').getImageData(693, 37, 1, 1).data.slice(0, 3).join(','));
  const unmarked = await mark();
  await page.focus('[aria-label="Spustit komentář"]');
  await page.waitForFunction(before => VT.testing.mainCanvas().getContext('2d').getImageData(693, 37, 1, 1).data.slice(0, 3).join(',') !== before,
                             { timeout: 2000 }, unmarked);
  await page.keyboard.press(' ');
  await page.waitForFunction(() => VT.testing.soundPlaying(), { timeout: 10000 });
  await page.focus('[aria-label="Zastavit komentář"]');
  // The mark goes at the next frame.
  await page.waitForFunction(before => VT.testing.mainCanvas().getContext('2d').getImageData(693, 37, 1, 1).data.slice(0, 3).join(',') === before,
                             { timeout: 2000 }, unmarked);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !VT.testing.soundPlaying(), { timeout: 2000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('assistive technology: Czech names, picture buttons are buttons, sliders say their values in words', async () => {
  const { page, cdp } = await open();
  const valueText = name => page.$eval(`input[aria-label="${name}"]`, e => e.getAttribute('aria-valuetext'));
  assert.deepEqual([await valueText('Průřez dolní tyče'), await valueText('Rychlost animace')], ['10,00 cm²', 'normální']);
  await page.focus('input[aria-label="Průřez dolní tyče"]');
  await page.keyboard.press('Home');
  await page.focus('input[aria-label="Rychlost animace"]');
  await page.keyboard.press('End');
  assert.deepEqual([await valueText('Průřez dolní tyče'), await valueText('Rychlost animace')], ['1,00 cm²', 'desetinásobná']);
  // Firefox and WebKit give automation no accessibility tree; Chromium's through CDP.
  if (!cdp) { await page.close(); return; }
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const named = new Set(nodes.filter(n => !n.ignored && n.name?.value).map(n => `${n.role.value}: ${n.name.value}`));
  for (const want of ['button: Start', 'button: Pauza', 'button: Reset', 'button: Zavřít', 'button: Spustit komentář',
                      'button: Zastavit komentář', 'slider: Průřez dolní tyče', 'slider: Rychlost animace',
                      'group: Dolní tyč', 'heading: Vedení tepla tyčemi různého průřezu',
                      'status: Teplota horní tyče', 'status: Čas ohřevu horní tyče',
                      'status: Teplota dolní tyče', 'status: Čas ohřevu dolní tyče'])
    assert.ok(named.has(want), `no ${want} in ${[...named].join('; ')}`);
  const title = nodes.find(n => n.role?.value === 'heading');
  assert.equal(title?.properties?.find(p => p.name === 'level')?.value.value, 1, 'the title is a level-one heading');
  // Chromium's CDP tree gives a slider's number as its "valuetext", whatever
  // aria-valuetext says (a role="slider" div's too): the words are checked
  // on the element above, the positions here.
  const values = Object.fromEntries(nodes.filter(n => n.role?.value === 'slider' && !n.ignored).map(n => [n.name.value, n.value?.value]));
  assert.deepEqual(values, { 'Průřez dolní tyče': 10, 'Rychlost animace': 2 });
  // One polite live region tells of the readings; they do not speak themselves.
  const live = nodes.filter(n => n.properties?.some(p => p.name === 'live' && p.value.value !== 'off'));
  assert.equal(live.length, 1, JSON.stringify(live));
  // A tenfold run: the upper rod's last sentence is in the tree.
  await page.click('button.vt-button');
  await waitReading(page, 'Čas ohřevu horní tyče', '3,00 s', 10000);
  await page.waitForFunction(() => VT.testing.announcer().textContent.includes('Čas ohřevu horní tyče 3,00 s'), { timeout: 5000 });
  const after = (await cdp.send('Accessibility.getFullAXTree')).nodes;
  const region = after.find(n => n.properties?.some(p => p.name === 'live' && p.value.value === 'polite'));
  const texts = after.filter(n => region.childIds?.includes(n.nodeId)).map(n => n.name?.value).join('');
  assert.match(texts, /Čas ohřevu horní tyče 3,00 s/);
  await page.close();
});

test('the page follows the web\'s rules: axe finds nothing, before and after a run; the demonstration in the main landmark under its title; a description; nothing to translate; every text of a legible size', async () => {
  const { page, errors } = await open();
  assert.deepEqual(await axeViolations(page), [], 'axe on the started page');
  const facts = await page.evaluate(() => {
    const main = document.querySelector('main'), headings = [...document.querySelectorAll('h1, h2, h3, h4, h5, h6')];
    // Legible as checkers of a page count it: 12 px and more, whether seen or not.
    const small = [], walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let t; (t = walk.nextNode());) {
      const size = parseFloat(getComputedStyle(t.parentElement).fontSize);
      if (t.textContent.trim() && t.parentElement.closest('script, style') === null && size < 12) small.push(`${size}px: ${t.textContent}`);
    }
    return {
      landmarks: document.querySelectorAll('main, [role="main"]').length,
      holds: main && main.contains(VT.testing.mainForm()) && headings.every(h => main.contains(h)),
      headings: headings.map(h => `${h.tagName}: ${h.textContent}`),
      description: document.querySelector('meta[name="description"]')?.content ?? '',
      translate: document.documentElement.getAttribute('translate'),
      small,
    };
  });
  assert.equal(facts.landmarks, 1);
  assert.ok(facts.holds, 'the main landmark holds the demonstration and its heading');
  assert.deepEqual(facts.headings, ['H1: Vedení tepla tyčemi různého průřezu']);
  assert.match(facts.description, /^Ukázka vedení tepla .{40,}/);
  assert.equal(facts.translate, 'no');
  assert.deepEqual(facts.small, []);
  // A tenfold run: the readings and the live region change; still nothing.
  await setSlider(page, 'Rychlost animace', 2);
  await page.click('button.vt-button');
  await waitReading(page, 'Čas ohřevu dolní tyče', '3,00 s', 10000);
  assert.deepEqual(await axeViolations(page), [], 'axe after a run');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the close glyph ends the demonstration, leaves full screen, says so, and it starts again', async () => {
  const { page, errors } = await open({ width: 1000, height: 800 });
  await page.click('#vt-fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
  await page.click('button.vt-button');
  await page.click('div[aria-label="Spustit komentář"]');  // the picture under its proxy
  await page.waitForFunction(() => VT.testing.soundPlaying(), { timeout: 10000 });
  const [x, y] = await at(page, 791, 12);
  await page.mouse.click(x, y);
  await page.waitForSelector('#vt-ended');
  assert.match(await page.$eval('#vt-ended', e => e.innerText), /Demonstrace skončila/);
  assert.deepEqual(await page.evaluate(() => [VT.testing.halted(), VT.testing.runningTimers(), VT.testing.soundPlaying()]), [true, 0, false]);
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 3000 });
  assert.deepEqual(errors, []);
  await Promise.all([page.waitForNavigation(), page.click('#vt-ended button')]);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready());
  await page.close();
});

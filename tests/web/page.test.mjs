// The page in headless Chromium (Debian's), driven by puppeteer-core:
//   node --test tests/web/page.test.mjs   with VT_PAGE_DIR the folder of
//   vedeni-tepla.html (tests/web/run-page builds it and runs this).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import puppeteer from 'puppeteer-core';

const dir = process.env.VT_PAGE_DIR;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
let server, base, browser;

before(async () => {
  assert.ok(dir && fs.existsSync(path.join(dir, 'vedeni-tepla.html')), 'VT_PAGE_DIR holds no vedeni-tepla.html');
  // The page's three files from a server of our own: a .wasm does not load from file://.
  server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name);
    if (!(path.extname(name) in types) || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}/vedeni-tepla.html`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'vt-chromium-')),
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page under Czech settings at the given viewport; fails on any error of the page.
async function open({ width = 1280, height = 720, scale = 1, touch = false } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('dialog', d => { errors.push('dialog: ' + d.message()); d.dismiss(); });
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setLocaleOverride', { locale: 'cs-CZ' });
  await page.goto(base);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.main !== null);
  return { page, cdp, errors };
}

// The page's point of a layout point of the demonstration.
async function at(page, x, y) {
  return page.evaluate((x, y) => {
    const r = VT.els[VT.main].getBoundingClientRect();
    return [r.left + x * r.width / 800, r.top + y * r.height / 450];
  }, x, y);
}

const reading = (page, name) => page.$eval(`[aria-label="${name}"]`, e => e.textContent);
const caption = (page, i) => page.$$eval('button.vt-button', (b, i) => b[i].textContent, i);
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The lower rod's cross-section as a drag of the slider leaves it.
async function setSlider(page, name, value) {
  await page.$eval(`input[aria-label="${name}"]`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input'));
  }, value);
}

async function waitReading(page, name, text, timeout) {
  await page.waitForFunction((n, t) => document.querySelector(`[aria-label="${n}"]`).textContent === t,
                             { timeout, polling: 50 }, name, text);
}

test('the demonstration is black around, in the middle, fitted with its proportions', async () => {
  for (const [width, height, left, top, w] of [[1280, 720, 0, 0, 1280], [1000, 800, 0, 118.75, 1000], [1600, 450, 400, 0, 800]]) {
    const { page, errors } = await open({ width, height });
    const r = await page.evaluate(() => { const r = VT.els[VT.main].getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    assert.deepEqual(r, [left, top, w, w * 450 / 800], `${width} x ${height}`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)');
    assert.equal(await page.title(), 'Vedení tepla');
    // Full screen from a button in the margin, where there is room for one.
    const button = await page.$('#vt-fullscreen');
    assert.equal(await button.isVisible(), height - w * 450 / 800 >= 88 || width - w >= 88, `${width} x ${height}`);
    if (await button.isVisible()) {
      await button.click();
      await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the canvas is drawn at the device pixel ratio times the fit, and again when either changes', async () => {
  const { page } = await open({ width: 800, height: 450, scale: 2 });
  // A column through the upper rod's top edge has only the face, black
  // and white, no blend of them: edges fall on whole device pixels.
  const column = () => page.evaluate(() => {
    const c = VT.canvases[VT.main].canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const at = (x, y) => { const i = (y * c.width + x) * 4; return `${d[i]},${d[i + 1]},${d[i + 2]}`; };
    const s = c.width / 800, seen = new Set();
    for (let y = Math.floor(190 * s); y < Math.floor(240 * s); ++y) seen.add(at(Math.floor(300 * s), y));
    return { size: [c.width, c.height], face: at(2, 2), seen: [...seen] };
  });
  for (const [width, height, scale, size] of [[800, 450, 2, [1600, 900]], [1200, 675, 2, [2400, 1350]], [1000, 563, 1.25, [1250, 703]]]) {
    await page.setViewport({ width, height, deviceScaleFactor: scale });
    await page.waitForFunction(w => VT.canvases[VT.main].canvas.width === w, { timeout: 3000 }, size[0]);
    await sleep(100);
    const c = await column();
    assert.deepEqual(c.size, size);
    assert.deepEqual(c.seen.filter(x => ![c.face, '0,0,0', '255,255,255'].includes(x)), [], `${width} x ${height} at ${scale}`);
    assert.ok(c.seen.includes('0,0,0'), `no rod's edge at ${width} x ${height}`);
  }
  await page.close();
});

test('"MS Sans Serif" measures as its bitmap strike, and at scale 1 draws its glyphs', async () => {
  for (const scale of [1, 2]) {
    const { page } = await open({ width: 800, height: 450, scale });
    const label = await page.evaluate(() => {
      const e = [...document.querySelectorAll('.vt-standin')].find(e => e.textContent === 'Rychlost animace');
      return [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight];
    });
    // 84 x 13 as FreeType gives Wine's strike to the Linux program.
    assert.deepEqual(label.slice(2), [84, 13], `at scale ${scale}`);
    if (scale === 1) {
      const colours = await page.evaluate(([x, y, w, h]) => {
        const d = VT.canvases[VT.main].ctx.getImageData(x, y, w, h).data, seen = new Set();
        for (let i = 0; i < d.length; i += 4) seen.add(`${d[i]},${d[i + 1]},${d[i + 2]}`);
        return [...seen];
      }, label);
      // Two colours, face and ink: glyphs of a bitmap, no smoothing.
      assert.equal(colours.length, 2, colours.join(' '));
    }
    await page.close();
  }
});

test('a run at normal speed of the 5,00 cm² rod ends at 3,00 s and 6,00 s, no sooner than wall time', async () => {
  const { page, errors } = await open();
  await setSlider(page, 'Průřez dolní tyče', 50);
  assert.match(await page.$eval('input[aria-label="Průřez dolní tyče"]', e => e.parentNode.textContent), /5,00 cm/);
  const start = Date.now();
  await page.click('button.vt-button');  // Start
  await waitReading(page, 'Čas ohřevu horní tyče', '3,00 s', 15000);
  await waitReading(page, 'Čas ohřevu dolní tyče', '6,00 s', 15000);
  assert.ok(Date.now() - start >= 5900, `ended after ${Date.now() - start} ms`);
  // Each reading is told at its own calm pace; the last text always comes.
  await waitReading(page, 'Teplota horní tyče', '100 °C', 2000);
  await waitReading(page, 'Teplota dolní tyče', '100 °C', 2000);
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
  await sleep(1200);
  await buttons[1].click();
  assert.equal(await caption(page, 1), 'Pokračovat');
  await sleep(1200);  // the live reading has caught up with the pause
  const held = await reading(page, 'Čas ohřevu horní tyče');
  assert.match(held, /^[12],\d\d s$/);
  await sleep(1500);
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

test('the picture buttons light up under the pointer; a tap plays the commentary, the other tap stops it', async () => {
  const { page, errors } = await open({ width: 800, height: 450, touch: true });
  const red = () => page.evaluate(() => {
    const d = VT.canvases[VT.main].ctx.getImageData(696, 40, 94, 27).data;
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
  await page.touchscreen.tap(712, 54);
  await page.waitForFunction(() => VT.audio && VT.audio.source && VT.audio.buffer.duration > 30, { timeout: 10000 });
  await page.touchscreen.tap(708, 93);
  await page.waitForFunction(() => !VT.audio.source, { timeout: 2000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('Tab goes round the controls in their order; keys move a slider and press a button', async () => {
  const { page, errors } = await open();
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') || document.activeElement.textContent);
  const seen = [];
  for (let i = 0; i < 4; ++i) { await page.keyboard.press('Tab'); seen.push(await focused()); }
  // Pauza is disabled until a run starts.
  assert.deepEqual(seen, ['Start', 'Reset', 'Průřez dolní tyče', 'Rychlost animace']);
  // Ticks at every Frequency-th position, as the layout asks.
  const ticks = name => page.$eval(`input[aria-label="${name}"]`, e => e._ticks.children.length);
  assert.deepEqual([await ticks('Průřez dolní tyče'), await ticks('Rychlost animace')], [10, 3]);
  await page.focus('input[aria-label="Průřez dolní tyče"]');
  const section = () => page.$eval('input[aria-label="Průřez dolní tyče"]', e => e.parentNode.textContent.match(/\d+,\d\d cm/)[0]);
  // As on the desktop: Left and Up go down, Right and Down up, a page is two steps.
  for (const [key, want] of [['Home', '1,00 cm'], ['ArrowRight', '1,10 cm'], ['PageDown', '1,30 cm'], ['ArrowUp', '1,20 cm'],
                             ['End', '10,00 cm'], ['ArrowLeft', '9,90 cm'], ['PageUp', '9,70 cm']]) {
    await page.keyboard.press(key);
    assert.equal(await section(), want, key);
  }
  await page.focus('button.vt-button');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelectorAll('button.vt-button')[1].disabled, { timeout: 2000 });
  assert.deepEqual(errors, []);
  await page.close();
});

test('assistive technology finds every control under its Czech name', async () => {
  const { page, cdp } = await open();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const named = new Set(nodes.filter(n => !n.ignored && n.name?.value).map(n => `${n.role.value}: ${n.name.value}`));
  for (const want of ['button: Start', 'button: Pauza', 'button: Reset', 'button: Zavřít', 'button: Spustit komentář',
                      'button: Zastavit komentář', 'slider: Průřez dolní tyče', 'slider: Rychlost animace',
                      'group: Dolní tyč', 'image: Vedení tepla tyčemi různého průřezu',
                      'status: Teplota horní tyče', 'status: Čas ohřevu horní tyče',
                      'status: Teplota dolní tyče', 'status: Čas ohřevu dolní tyče'])
    assert.ok(named.has(want), `no ${want} in ${[...named].join('; ')}`);
  const live = nodes.filter(n => n.role?.value === 'status')
    .map(n => n.properties.find(p => p.name === 'live')?.value.value);
  assert.deepEqual(live, ['polite', 'polite', 'polite', 'polite']);
  await page.close();
});

test('the close glyph ends the demonstration, leaves full screen, says so, and it starts again', async () => {
  const { page, errors } = await open({ width: 1000, height: 800 });
  await page.click('#vt-fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 3000 });
  await page.click('button.vt-button');
  await page.click('div[aria-label="Spustit komentář"]');  // the picture under its stand-in
  await page.waitForFunction(() => VT.audio && VT.audio.source, { timeout: 10000 });
  const [x, y] = await at(page, 791, 12);
  await page.mouse.click(x, y);
  await page.waitForSelector('#vt-ended');
  assert.match(await page.$eval('#vt-ended', e => e.innerText), /Demonstrace skončila/);
  assert.deepEqual(await page.evaluate(() => [VT.halted, Object.keys(VT.timers).length, !!VT.audio.source]), [true, 0, false]);
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 3000 });
  assert.deepEqual(errors, []);
  await Promise.all([page.waitForNavigation(), page.click('#vt-ended button')]);
  await page.waitForFunction(() => typeof VT !== 'undefined' && VT.main !== null && !VT.halted);
  await page.close();
});

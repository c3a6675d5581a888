// The page as schools get it (scripts/package web), driven by puppeteer-core:
// the one file from disk in Chromium and Firefox ESR, the folder from a
// static server on 127.0.0.1 in Chromium; both in WebKitGTK too, through
// WebDriver (webkit.mjs). tests/web/run-offline packs both and runs this with
//   VT_WEB_OUT   the packing's folder (vedeni-tepla.html, vedeni-tepla-web/)
//   VT_WEB_NEXT  the same folder packed at a higher version
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, started } from './browser.mjs';
import { serve } from './serve.mjs';

const out = process.env.VT_WEB_OUT, next = process.env.VT_WEB_NEXT;
const single = out && path.join(out, 'vedeni-tepla.html');

// A page that records every request it makes, every policy violation and
// every error.
async function watched(browser) {
  const page = await browser.newPage();
  const seen = { requests: [], violations: [], errors: [] };
  page.on('request', (r) => seen.requests.push(r.url()));
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('console', (m) => {
    if (/Content.Security.Policy|Refused to/i.test(m.text())) seen.violations.push(m.text());
  });
  await page.evaluateOnNewDocument(() => {
    window.vtViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.vtViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.setViewport({ width: 1280, height: 720 });
  return { page, seen };
}

const reading = (page, name, re, timeout) => page.waitForFunction(
  (n, src) => new RegExp(src).test(VT.testing.shown(n) ?? ''),
  { timeout, polling: 50 }, name, re.source);

// A full tenfold run of the 5,00 cm² rod (either decimal separator: the
// locale is not what this is about), then the recording plays and stops.
async function demonstrate(page) {
  for (const [name, value] of [['Průřez dolní tyče', 50], ['Rychlost animace', 2]]) {
    await page.$eval(`input[aria-label="${name}"]`, (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, value);
  }
  await page.click('button.vt-button');
  await reading(page, 'Čas ohřevu dolní tyče', /^6[,.]00 s$/, 15000);
  await reading(page, 'Čas ohřevu horní tyče', /^3[,.]00 s$/, 2000);
  await page.click('div[aria-label="Spustit komentář"]');
  await page.waitForFunction(() => VT.testing.soundPlaying() && VT.testing.soundSeconds() > 30, { timeout: 15000 });
  await page.click('div[aria-label="Zastavit komentář"]');
  await page.waitForFunction(() => !VT.testing.soundPlaying(), { timeout: 2000 });
}

// As in Safari before 16.4 or Firefox before 113, which cannot unpack the
// one file's recording (no DecompressionStream): a press on Komentář says so
// in words, for everyone and to screen readers, and the rest goes on.
async function withoutUnpacking(page) {
  await page.evaluate(() => { delete window.DecompressionStream; });
  await page.click('div[aria-label="Spustit komentář"]');
  await page.waitForSelector('#vt-notice:not([hidden])', { timeout: 10000 });
  const [text, role] = await page.$eval('#vt-notice', (e) => [e.textContent, e.getAttribute('role')]);
  assert.match(text, /^Komentář v tomto prohlížeči nezazní: potřebuje Safari\u00a016\.4, Firefox\u00a0113, Chrome\u00a097 nebo novější\.$/);
  assert.equal(role, 'alert');
  assert.equal(await page.evaluate(() => VT.testing.soundPlaying()), false);
  await page.click('button.vt-button');
  await reading(page, 'Čas ohřevu horní tyče', /^0[,.][1-9]\d s$/, 5000);
}

// Browsers look for the charset in a page's first 1,024 bytes; the notices
// and everything else come after it.
test('both pages declare their charset within their first 1,024 bytes, before the notices', () => {
  for (const file of [single, out && path.join(out, 'vedeni-tepla-web', 'index.html')]) {
    assert.ok(file && fs.existsSync(file), `no page at ${file}`);
    const bytes = fs.readFileSync(file);
    const at = bytes.indexOf('<meta charset="utf-8">');
    assert.ok(at >= 0 && at + '<meta charset="utf-8">'.length <= 1024, `${file}: the charset stands at byte ${at}`);
    const notices = bytes.indexOf('<!--');
    assert.ok(notices > at, `${file}: the notices (byte ${notices}) come before the charset (byte ${at})`);
  }
});

for (const kind of ['chromium', 'firefox']) {
  describe(`the one file from disk in ${kind}`, () => {
    let browser;
    before(async () => {
      assert.ok(single && fs.existsSync(single), 'VT_WEB_OUT holds no vedeni-tepla.html');
      browser = await launch(kind, { autoplay: true });
    });
    after(() => browser?.close());

    test('runs, plays the recording, asks for nothing outside itself and breaks no policy', async (t) => {
      const { page, seen } = await watched(browser);
      const url = pathToFileURL(single).href;
      await page.goto(url);
      await started(page);
      // The recording is read on its first play, not before.
      assert.equal(await page.evaluate(() => VT.testing.fetchedOutside()), false);
      await demonstrate(page);
      seen.violations.push(...await page.evaluate(() => window.vtViolations));
      t.diagnostic(`requests: ${seen.requests.map((u) => u.slice(0, 60)).join(' | ')}`);
      const outside = seen.requests.filter((u) => u !== url && !/^(data|blob):/.test(u));
      assert.deepEqual(outside, []);
      assert.deepEqual(seen.violations, []);
      assert.deepEqual(seen.errors, []);
      await page.close();
    });

    test('says in words where it cannot unpack the recording', async () => {
      const { page, seen } = await watched(browser);
      await page.goto(pathToFileURL(single).href);
      await started(page);
      await withoutUnpacking(page);
      assert.deepEqual(seen.errors, []);
      await page.close();
    });
  });
}

// WebKit through WebDriver tells of no request: every request it makes goes
// to a proxy of the test's own, which lists it and answers none.
async function listeningProxy() {
  const requests = [];
  const server = http.createServer((req, res) => { requests.push(req.url); res.writeHead(502).end(); });
  server.on('connect', (req, socket) => { requests.push(req.url); socket.destroy(); });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return { server, requests, url: `http://127.0.0.1:${server.address().port}` };
}

describe('the one file from disk in webkit', () => {
  let browser, proxy;
  before(async () => {
    assert.ok(single && fs.existsSync(single), 'VT_WEB_OUT holds no vedeni-tepla.html');
    proxy = await listeningProxy();
    browser = await launch('webkit', { autoplay: true, proxy: proxy.url });
  });
  after(async () => {
    await browser?.close();
    proxy?.server.close();
  });

  test('runs, plays the recording, asks for nothing outside itself and breaks no policy', async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(pathToFileURL(single).href);
    await started(page);
    // From here on (WebDriver runs nothing before the page's own scripts).
    await page.evaluate(() => {
      window.vtViolations = [];
      document.addEventListener('securitypolicyviolation', (e) => window.vtViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    assert.equal(await page.evaluate(() => VT.testing.fetchedOutside()), false);
    await demonstrate(page);
    assert.deepEqual(await page.evaluate(() => window.vtViolations), []);
    assert.deepEqual(proxy.requests, []);
    assert.deepEqual(errors, []);
    // The proxy does hear what the browser asks for.
    await page.goto('http://vt-proxy-check.invalid/').catch(() => {});
    assert.ok(proxy.requests.some((u) => u.includes('vt-proxy-check.invalid')), `the proxy heard ${proxy.requests.join(' ')}`);
    await page.close();
  });

  test('says in words where it cannot unpack the recording', async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(pathToFileURL(single).href);
    await started(page);
    await withoutUnpacking(page);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// The folder from a static server, as a school's would serve it: under a
// path of its own, each file with its type (serve.mjs). `root` can be
// swapped for a newer packing; `up` false answers nothing, as a server out
// of reach.
const site = { root: null, prefix: '/vedeni-tepla/', up: true, hits: 0 };

describe('the folder from a web server in chromium', () => {
  let browser, server, base;
  before(async () => {
    site.root = path.join(out, 'vedeni-tepla-web');
    assert.ok(fs.existsSync(path.join(site.root, 'index.html')), 'VT_WEB_OUT holds no vedeni-tepla-web/');
    let url;
    ({ server, url } = await serve(site));
    base = url('vedeni-tepla/');
    browser = await launch('chromium', { autoplay: true });
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });

  const version = (page) => page.$eval('meta[name="version"]', (m) => m.content);
  const cacheNames = (page) => page.evaluate(() => caches.keys());

  // One browser profile through the three, as one pupil's tablet.
  test('is installable: its manifest is found and Chromium sees no reason against it', async () => {
    const { page, seen } = await watched(browser);
    await page.goto(base);
    await started(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.equal(manifest.url, base + 'manifest.webmanifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'Vedení tepla');
    assert.deepEqual([data.display, data.orientation, data.background_color], ['standalone', 'landscape', '#000000']);
    assert.ok(['192x192', '512x512'].every((s) => data.icons.some((i) => i.sizes === s)));
    let errors;
    for (let i = 0; i < 50; ++i) {
      ({ installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors'));
      if (errors.length === 0) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.deepEqual(errors, []);
    seen.violations.push(...await page.evaluate(() => window.vtViolations));
    assert.deepEqual([seen.violations, seen.errors], [[], []]);
    await page.close();
  });

  test('its service worker keeps it: with the network off and the server gone it runs as before', async () => {
    const { page, seen } = await watched(browser);
    await page.goto(base);
    await started(page);
    // On a first visit the worker takes the page over once it has kept everything.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const v = await version(page);
    await page.setOfflineMode(true);
    site.up = false;
    const hits = site.hits;
    try {
      await page.reload();
      await started(page);
      assert.equal(await version(page), v);
      await demonstrate(page);
      assert.equal(site.hits, hits, 'the page reached the server');
    } finally {
      site.up = true;
      await page.setOfflineMode(false);
    }
    seen.violations.push(...await page.evaluate(() => window.vtViolations));
    assert.deepEqual([seen.violations, seen.errors], [[], []]);
    await page.close();
  });

  test('a newer version replaces the kept one on the next visit, and then works offline', async () => {
    assert.ok(next && fs.existsSync(path.join(next, 'vedeni-tepla-web/index.html')), 'VT_WEB_NEXT holds no newer packing');
    const { page, seen } = await watched(browser);
    await page.goto(base);
    await started(page);
    const old = await version(page);
    const oldCaches = await cacheNames(page);
    assert.equal(oldCaches.length, 1);
    site.root = path.join(next, 'vedeni-tepla-web');
    const want = fs.readFileSync(path.join(site.root, 'index.html'), 'utf8').match(/name="version" content="([^"]+)"/)[1];
    assert.notEqual(want, old);
    // The next visit finds the new worker, which takes over, and the page
    // shows the new version at once.
    await page.goto(base);
    await page.waitForFunction((w) => document.querySelector('meta[name="version"]')?.content === w && typeof VT !== 'undefined'
                               && VT.testing.ready(), { timeout: 20000 }, want);
    const now = await cacheNames(page);
    assert.equal(now.length, 1);
    assert.ok(now[0].endsWith(' ' + want) && !now.includes(oldCaches[0]), now.join(', '));
    await page.setOfflineMode(true);
    site.up = false;
    try {
      await page.reload();
      await started(page);
      assert.equal(await version(page), want);
    } finally {
      site.up = true;
      await page.setOfflineMode(false);
    }
    assert.deepEqual(seen.errors, []);
    await page.close();
  });
});

// Safari's engine keeps the folder too. WebDriver has no offline mode: the
// server answering nothing stands for the network gone.
describe('the folder from a web server in webkit', () => {
  let browser, server, base;
  before(async () => {
    site.root = path.join(out, 'vedeni-tepla-web');
    site.up = true;
    let url;
    ({ server, url } = await serve(site));
    base = url('vedeni-tepla/');
    browser = await launch('webkit', { autoplay: true });
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('its service worker keeps it: with the server gone it runs as before', async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(base);
    await started(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const v = await page.$eval('meta[name="version"]', (m) => m.content);
    site.up = false;
    try {
      await page.goto(base);
      await started(page);
      assert.equal(await page.$eval('meta[name="version"]', (m) => m.content), v);
      await demonstrate(page);
    } finally {
      site.up = true;
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});

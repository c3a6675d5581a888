// WebKit, Safari's engine, for the page's tests: Debian's WebKitGTK
// MiniBrowser driven through WebKitWebDriver by selenium-webdriver, on an X
// server of its own (WebKitGTK has no headless mode), under Czech settings.
// What the tests ask of puppeteer's Browser and Page, in WebDriver's terms,
// so that page.test.mjs runs here as it is:
//   const browser = await launchWebKit({ scale, autoplay, proxy });
//   const page = await browser.newPage();   // one page at a time
// scale: the device pixel ratio, for the whole browser (GDK_SCALE, whole
// numbers only; WebDriver cannot change it per page); proxy: every request
// of the browser goes there (by default nowhere: the browser is offline but
// for 127.0.0.1); answerWithin: how long a call may go
// unanswered before it fails, naming the call. close() ends everything it
// started.
import { spawn, execFileSync } from 'node:child_process';
import { EventEmitter } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { Builder, Origin } from 'selenium-webdriver';
import input from 'selenium-webdriver/lib/input.js';

export const DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
let answerMs = 60000;
const CZECH_LOCALE = 'cs_CZ.UTF-8';
// A proxy that answers nothing: the discard port of this machine, unserved.
const NOWHERE = 'http://127.0.0.1:9';

// A promise that settles within ANSWER_MS or fails naming what it waited for.
function answer(what, promise, ms = answerMs) {
  let timer;
  return Promise.race([promise, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`WebKit (MiniBrowser) did not answer ${what} within ${ms / 1000} s`)), ms);
  })]).finally(() => clearTimeout(timer));
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer().once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// Xvfb on a display it picks itself; resolves to [process, ':N'].
async function startX(dir, width, height) {
  const fd = path.join(dir, 'display');
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
                  { stdio: ['ignore', 'ignore', fs.openSync(path.join(dir, 'xvfb.log'), 'w'), fs.openSync(fd, 'w')], detached: true });
  for (let i = 0; i < 100; ++i) {
    const n = fs.readFileSync(fd, 'utf8').trim();
    if (n) return [x, ':' + n];
    if (x.exitCode !== null) break;
    await sleep(100);
  }
  kill(x);
  throw new Error(`Xvfb did not start: ${fs.readFileSync(path.join(dir, 'xvfb.log'), 'utf8')}`);
}

// A process and everything it started in its group (the driver's browser
// and WebKit's web and network processes).
function kill(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone already */ }
}

// What every browser of this process shares, made once since each takes
// seconds: the Czech locale of the C library, which WebKitGTK takes its
// language and number formats from (made as tests/web/compare.sh makes
// it), and GStreamer's list of its plugins.
let shared = null;
function sharedDir() {
  if (shared) return shared;
  shared = fs.mkdtempSync(path.join(os.tmpdir(), 'vt-webkit-shared-'));
  process.on('exit', () => fs.rmSync(shared, { recursive: true, force: true }));
  try { execFileSync('localedef', ['-i', 'cs_CZ', '-f', 'UTF-8', path.join(shared, CZECH_LOCALE)], { stdio: 'ignore' }); } catch { /* warnings */ }
  if (!fs.existsSync(path.join(shared, CZECH_LOCALE))) throw new Error('localedef made no cs_CZ.UTF-8 (Debian\'s locales)');
  return shared;
}

export async function launchWebKit({ scale = 1, autoplay = false, proxy = null, answerWithin = answerMs } = {}) {
  answerMs = answerWithin;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vt-webkit-'));
  const started = [];
  const stop = () => {
    started.splice(0).reverse().forEach(kill);
    // What the driver and the browser said (a web process's crash, say),
    // where the caller keeps it.
    if (process.env.VT_WEBKIT_LOG) {
      try { fs.appendFileSync(process.env.VT_WEBKIT_LOG, fs.readFileSync(path.join(dir, 'driver.log'))); } catch { /* none */ }
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  process.on('exit', stop);
  try {
    // Room for the largest page the tests ask for, at the ratio.
    const [x, display] = await startX(dir, 1800 * scale, 1100 * scale);
    started.push(x);
    const port = await freePort();
    const driver = spawn(DRIVER, [`--port=${port}`], {
      stdio: ['ignore', 'ignore', fs.openSync(path.join(dir, 'driver.log'), 'w')], detached: true,
      // A profile of its own: WebKit's data, cache and settings in dir.
      env: { ...process.env, DISPLAY: display, LOCPATH: sharedDir(), LC_ALL: CZECH_LOCALE, LANG: CZECH_LOCALE, LANGUAGE: 'cs',
             GDK_SCALE: String(scale), GDK_BACKEND: 'x11', XDG_DATA_HOME: path.join(dir, 'data'),
             XDG_CACHE_HOME: path.join(dir, 'cache'), XDG_CONFIG_HOME: path.join(dir, 'config'),
             GST_REGISTRY: path.join(sharedDir(), 'gstreamer.bin') },
    });
    started.push(driver);
    const url = `http://127.0.0.1:${port}`;
    await answer('WebKitWebDriver\'s status', (async () => {
      for (;;) {
        if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${fs.readFileSync(path.join(dir, 'driver.log'), 'utf8')}`);
        try { if ((await fetch(url + '/status')).ok) return; } catch { /* not yet */ }
        await sleep(100);
      }
    })(), 10000);
    // Offline: without a proxy of the caller's, every request but to the
    // tests' own servers goes to one that is not there.
    const args = ['--automation', ...(autoplay ? ['--autoplay-policy=allow'] : []),
                  ...(proxy ? [`--proxy=${proxy}`] : [`--proxy=${NOWHERE}`, '--ignore-host=127.0.0.1', '--ignore-host=localhost'])];
    const session = await answer('a new session', new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser', unhandledPromptBehavior: 'dismiss and notify',
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args },
    }).build());
    await answer('setting its time-outs', session.manage().setTimeouts({ script: answerMs, pageLoad: answerMs }));
    return new WebKitBrowser(session, scale, async () => {
      await answer('quitting', session.quit(), 10000).catch(() => {});
      stop();
      process.off('exit', stop);
    });
  } catch (e) {
    stop();
    process.off('exit', stop);
    throw e;
  }
}

class WebKitBrowser {
  constructor(session, scale, quit) {
    this.kind = 'webkit';
    this.session = session;
    this.scale = scale;
    this.quit = quit;
    this.page = null;
  }

  // One page at a time, in the browser's one window: a new page takes over
  // from one left open (by a test that failed).
  async newPage() {
    if (this.page) await this.page.close();
    this.page = new WebKitPage(this);
    return this.page;
  }

  userAgent() { return answer('navigator.userAgent', this.session.executeScript('return navigator.userAgent')); }

  close() { return this.quit(); }
}

// The page's errors, kept where the next call collects them. WebDriver
// gives no event for them, and nothing runs before the page's own scripts:
// an error while it starts shows as a page that never gets ready.
const CATCHER = `if (!window.__vtCaught) {
  window.__vtCaught = [];
  addEventListener('error', function (e) { __vtCaught.push(e.message); });
  addEventListener('unhandledrejection', function (e) { __vtCaught.push(String(e.reason && e.reason.message || e.reason)); });
}`;

// fn(...args) in the page, its promise awaited; errors since the last call
// come back beside its value. fn's text is part of the script: the page's
// policy forbids eval, WebDriver's own scripts it lets run.
// A string is a script of its own, as in puppeteer; its value is not returned.
// { source } is a function's text made here, such as $$eval's.
const functionText = fn => typeof fn === 'string' ? `function () { ${fn}\n}` : fn.source ?? String(fn);
const evaluating = fn => `var done = arguments[arguments.length - 1], args = [].slice.call(arguments, 0, -1);
${CATCHER}
var drain = function () { return window.__vtCaught.splice(0); };
Promise.resolve().then(function () { return (${functionText(fn)}).apply(null, args); })
  .then(function (v) { done({ value: v === undefined ? null : v, errors: drain() }); },
        function (e) { done({ thrown: String(e) + (e && e.stack ? '\\n' + e.stack : ''), errors: drain() }); });`;

// puppeteer's key names, as WebDriver spells them.
const KEYS = {
  Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Escape: '\uE00C', ' ': ' ', PageUp: '\uE00E', PageDown: '\uE00F',
  End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};
const key = k => {
  if (!(k in KEYS)) throw new Error(`WebKit: no key ${k} in the adapter`);
  return KEYS[k];
};

class WebKitPage extends EventEmitter {
  constructor(browser) {
    super();
    this.browser = browser;
    this.session = browser.session;
    this.closed = false;
    this.keyboard = {
      down: k => this.act(`key ${k} down`, a => a.keyDown(key(k))),
      up: k => this.act(`key ${k} up`, a => a.keyUp(key(k))),
      press: k => this.act(`key ${k}`, a => a.keyDown(key(k)).keyUp(key(k))),
    };
    const at = (x, y) => ({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT });
    this.mouse = {
      move: (x, y) => this.act(`the pointer to ${x}, ${y}`, a => a.move(at(x, y))),
      click: (x, y) => this.act(`a click at ${x}, ${y}`, a => a.move(at(x, y)).press().release()),
    };
    // WebDriver's touch pointer, one finger kept down between calls.
    const finger = new input.Pointer('finger', input.Pointer.Type.TOUCH);
    const touch = (what, ...steps) => this.act(what, a => a.insert(finger, ...steps));
    this.touchscreen = {
      tap: (x, y) => touch(`a tap at ${x}, ${y}`, finger.move(at(x, y)), finger.press(), finger.release()),
      touchStart: (x, y) => touch(`a touch at ${x}, ${y}`, finger.move(at(x, y)), finger.press()),
      touchMove: (x, y) => touch(`a touch's move to ${x}, ${y}`, finger.move(at(x, y))),
      touchEnd: () => touch('the end of a touch', finger.release()),
    };
  }

  // One sequence of WebDriver actions (keys held stay held between them).
  async act(what, build) {
    await answer(what, build(this.session.actions({ async: true })).perform());
  }

  async evaluate(fn, ...args) {
    const r = await answer(`a script (${functionText(fn).slice(0, 60)})`,
                           this.session.executeAsyncScript(evaluating(fn), ...args.map(a => a?.element ?? a)));
    if (r.errors.length) r.errors.forEach(e => this.emit('pageerror', new Error(e)));
    if ('thrown' in r) throw new Error(`in the page: ${r.thrown}`);
    return r.value;
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await this.evaluate(fn, ...args);
      if (v) return v;
      if (Date.now() > end) throw new Error(`Waiting failed: ${timeout} ms exceeded (${String(fn).slice(0, 100)})`);
      await sleep(polling);
    }
  }

  async setViewport({ width, height, deviceScaleFactor = 1 }) {
    if (deviceScaleFactor !== this.browser.scale)
      throw new Error(`WebKit: this browser draws at ${this.browser.scale}; launch one at ${deviceScaleFactor}`);
    const window = this.session.manage().window();
    // The viewport is the window less MiniBrowser's toolbar.
    for (let i = 0; i < 3; ++i) {
      const [w, h, ow, oh] = await this.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      if (w === width && h === height) return;
      await answer('a window size', window.setRect({ x: 0, y: 0, width: width + ow - w, height: height + oh - h }));
      await sleep(100);
    }
    const got = await this.evaluate(() => [innerWidth, innerHeight]);
    throw new Error(`WebKit: a viewport of ${got.join(' x ')} for ${width} x ${height}`);
  }

  async goto(url) {
    await answer(`loading ${url}`, this.session.get(url));
    await this.mark();
  }

  // Each document the page loads gets a mark, by which the next is told.
  async mark() {
    this.document = 'd' + Math.random();
    await this.evaluate(m => { window.__vtDocument = m; }, this.document);
  }

  async waitForNavigation({ timeout = 30000 } = {}) {
    await this.waitForFunction(m => window.__vtDocument !== m && document.readyState === 'complete',
                               { timeout, polling: 100 }, this.document);
    await this.mark();
  }

  title() { return answer('the title', this.session.getTitle()); }

  async $(selector) {
    const e = await this.evaluate(s => document.querySelector(s), selector);
    return e ? new WebKitElement(this, e) : null;
  }

  async $$(selector) {
    return (await this.evaluate(s => [...document.querySelectorAll(s)], selector)).map(e => new WebKitElement(this, e));
  }

  async $eval(selector, fn, ...args) {
    const e = await this.$(selector);
    if (!e) throw new Error(`failed to find element matching selector "${selector}"`);
    return e.evaluate(fn, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate({ source: `(s, ...a) => (${fn})([...document.querySelectorAll(s)], ...a)` }, selector, ...args);
  }

  async waitForSelector(selector, { timeout = 30000 } = {}) {
    await this.waitForFunction(s => document.querySelector(s) !== null, { timeout }, selector);
    return this.$(selector);
  }

  async click(selector) {
    const e = await this.$(selector);
    if (!e) throw new Error(`No element found for selector: ${selector}`);
    await e.click();
  }

  focus(selector) { return this.evaluate(s => document.querySelector(s).focus(), selector); }

  async close() {
    if (this.closed) return;
    this.closed = true;
    this.browser.page = null;
    await answer('leaving the page', this.session.get('about:blank'));
  }
}

class WebKitElement {
  constructor(page, element) {
    this.page = page;
    this.element = element;
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, this, ...args); }

  // As puppeteer's: a box of some size, and not hidden.
  isVisible() {
    return this.evaluate(e => {
      const r = e.getBoundingClientRect(), s = getComputedStyle(e);
      return r.width > 0 && r.height > 0 && s.visibility !== 'hidden';
    });
  }

  // As puppeteer clicks: at the middle of the element, brought into view,
  // whatever lies above it.
  async click() {
    const [x, y] = await this.evaluate(e => {
      e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await this.page.mouse.click(x, y);
  }
}

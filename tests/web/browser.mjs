// The browsers every page test and benchmark drives: Debian's Chromium and
// Firefox ESR through puppeteer-core, headless, offline, each in a profile
// of its own, under Czech settings; and WebKitGTK through WebDriver
// (webkit.mjs: the same calls, as far as WebDriver has them).
//   const browser = await launch('chromium' | 'firefox' | 'webkit', { sound, autoplay, scale });
//   const cdp = await czech(browser, page);   // per page, before goto
// sound: the page's sound reaches the sound server (not muted); autoplay:
// the page may play without a user's gesture; scale: WebKit's device pixel
// ratio, which its pages cannot change; proxy: where WebKit sends every
// request. The profile goes with the browser.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchWebKit } from './webkit.mjs';

export const CZECH = 'cs-CZ';
const profiles = new Set();
process.on('exit', () => profiles.forEach(p => fs.rmSync(p, { recursive: true, force: true })));

// A browser that stops answering fails the test within a minute (every
// call into it times out, naming the call), not at the run's timeout.
export const ANSWER_MS = 60000;

export async function launch(kind = 'chromium', { sound = false, autoplay = false, scale = 1, proxy = null } = {}) {
  // WebKitGTK has no muted mode: it always reaches the sound server.
  if (kind === 'webkit') return launchWebKit({ autoplay, scale, proxy, answerWithin: ANSWER_MS });
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `vt-${kind}-`));
  profiles.add(userDataDir);
  const browser = kind === 'firefox'
    ? await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true, userDataDir,
      timeout: ANSWER_MS, protocolTimeout: ANSWER_MS,
      // Czech as the language the user prefers.
      extraPrefsFirefox: { 'intl.accept_languages': `${CZECH}, cs`, 'network.proxy.type': 0, 'app.update.enabled': false,
                           ...(autoplay ? { 'media.autoplay.default': 0 } : {}) },
    })
    : await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir,
      timeout: ANSWER_MS, protocolTimeout: ANSWER_MS,
      args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', `--lang=${CZECH}`, ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : [])],
      ...(sound ? { ignoreDefaultArgs: ['--mute-audio'] } : {}),
    });
  browser.kind = kind;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
    profiles.delete(userDataDir);
  };
  return browser;
}

// Czech as a Chromium page's own language and as the one the user prefers
// (Firefox has it from its profile). Returns the page's DevTools session in
// Chromium, null in Firefox and WebKit.
export async function czech(browser, page) {
  if (browser.kind !== 'chromium') return null;
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setLocaleOverride', { locale: CZECH });
  await cdp.send('Emulation.setUserAgentOverride', { userAgent: await browser.userAgent(), acceptLanguage: CZECH });
  return cdp;
}

// The program has started on the page (the page's testing view).
export function started(page, timeout = 20000) {
  return page.waitForFunction(() => typeof VT !== 'undefined' && VT.testing.ready(), { timeout });
}

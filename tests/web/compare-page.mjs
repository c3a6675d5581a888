// The page's half of tests/web/compare.sh: the page in headless Chromium at
// scale 1 (an 800 × 450 viewport at devicePixelRatio 1, so the
// demonstration is drawn at fit 1) under Czech settings, shot at the two
// moments the Linux program is shot at: as it starts (page-start.png) and at the
// end of a tenfold run of the lower rod at 1,00 cm² (page-end.png), driven by
// the same clicks and keys. Prints the demonstration's place on the shots.
//   node tests/web/compare-page.mjs PAGE-DIR OUT-DIR
import path from 'node:path';
import { launch, czech, started } from './browser.mjs';
import { serve, pageFiles } from './serve.mjs';

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error('usage: node tests/web/compare-page.mjs PAGE-DIR OUT-DIR');
  process.exit(2);
}

const { server, url } = await serve(pageFiles(dir));
const browser = await launch('chromium');
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.setViewport({ width: 800, height: 450, deviceScaleFactor: 1 });
  await czech(browser, page);
  await page.goto(url('vedeni-tepla.html'));
  await started(page, 30000);

  // Two frames after the fonts are in and the first paint is done: what
  // the page shows then stays until someone does something.
  const settled = () => page.evaluate(() => document.fonts.ready.then(() => new Promise(r =>
    requestAnimationFrame(() => requestAnimationFrame(r)))));
  await settled();
  const place = await page.evaluate(() => {
    const r = VT.testing.mainForm().getBoundingClientRect();
    return [r.left, r.top, r.width, r.height, VT.testing.fit(), window.devicePixelRatio];
  });
  if (place.join() !== '0,0,800,450,1,1') throw new Error(`the demonstration is not at scale 1: ${place}`);
  await page.screenshot({ path: path.join(out, 'page-start.png') });

  // As tests/e2e/full-run.sh drives the desktop programs.
  await page.mouse.click(100, 134);
  await page.keyboard.press('Home');
  await page.mouse.click(256, 122);
  await page.keyboard.press('End');
  await page.mouse.click(453, 68);
  // Both bars full: the rows the desktop test watches are red end to end.
  await page.waitForFunction(() => {
    const ctx = VT.testing.mainCanvas().getContext('2d');
    return [235, 333].every(y => {
      const d = ctx.getImageData(79, y, 591, 1).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] !== 255 || d[i + 1] !== 0 || d[i + 2] !== 0) return false;
      return true;
    });
  }, { timeout: 20000, polling: 50 });
  await settled();
  await page.screenshot({ path: path.join(out, 'page-end.png') });
  if (errors.length) throw new Error('the page reported errors: ' + errors.join('; '));
  console.log(`${place[0]} ${place[1]}`);
} finally {
  await browser.close();
  server.close();
}

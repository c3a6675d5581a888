// Packs the two linked pages (packaging/web/CMakeLists.txt) as schools get
// them, then checks them (check-web.mjs):
//   OUT/vedeni-tepla.html   one file for file://, under a strict policy, the
//                           recording inside as base64, read on its first play
//   OUT/vedeni-tepla-web/   the folder for a web server
// node make-web.mjs --version V --out OUT --single HTML --served HTML
//   --resources LIST [--outside TYPE/NAME=FILE]... [--font FILE]...
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { check } from './check-web.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

const opts = { outside: [], font: [] };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, ''), value = process.argv[i + 1];
  if (Array.isArray(opts[key])) opts[key].push(value); else opts[key] = value;
}
for (const k of ['version', 'out', 'single', 'served', 'resources'])
  if (!opts[k]) throw new Error(`make-web: --${k} missing`);
const outside = opts.outside.map((e) => {
  const [key, file] = e.split(/=(.*)/s);
  return { key, file, base: path.basename(file) };
});

// The policies. One file may request nothing: everything is inline or data.
// Without 'wasm-unsafe-eval' no browser compiles the module.
const singlePolicy = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; " +
  "font-src data:; img-src data: blob:; media-src data: blob:; connect-src data:";
// The served page: its own files, its manifest and its service worker.
const servedPolicy = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; " +
  "font-src data:; img-src 'self' data: blob:; media-src 'self' data: blob:; connect-src 'self' data:; " +
  "manifest-src 'self'; worker-src 'self'";

const notices = fs.readFileSync(path.join(root, 'packaging/notices.txt'), 'utf8');
const licence = fs.readFileSync(path.join(root, 'LICENSE'), 'utf8');
const comment = (text) => {
  if (/-->|--!>|<!--/.test(text)) throw new Error('make-web: the notices cannot go in an HTML comment');
  return `<!--\n${text.trimEnd()}\n-->\n`;
};

// Inserts after the first match of `after` (which must be there).
const insert = (html, after, text) => {
  const at = html.indexOf(after);
  if (at < 0) throw new Error(`make-web: "${after}" not in the page`);
  return html.slice(0, at + after.length) + text + html.slice(at + after.length);
};
const charset = '<meta charset="utf-8">';
const head = (html, tags) => insert(html, charset, '\n' + tags.join('\n'));
// The notices right after the charset, which browsers look for in a page's
// first 1,024 bytes only: before it, a server that sends no charset would
// leave them to guess how the Czech texts are encoded.
const notice = (html, text) => insert(html, charset + '\n', comment(text));

// The one file in ASCII only: Chromium decodes a document with any other
// character (one is enough) at half the speed, and the recording makes it
// 4 MB. In scripts \uXXXX, in styles \XXXX, elsewhere character references
// (in the notices' comment too, where they stay as written).
const ASCII_NOTE = 'Letters beyond ASCII are written as &#number; (&#237; is i with an acute).\n\n';
function ascii(html) {
  const js = (t) => t.replace(/[^\x00-\x7f]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  const css = (t) => t.replace(/[^\x00-\x7f]/gu, (c) => `\\${c.codePointAt(0).toString(16)} `);
  const ref = (t) => t.replace(/[^\x00-\x7f]/gu, (c) => `&#${c.codePointAt(0)};`);
  return html.split(/(<(?:script|style)\b[^>]*>[\s\S]*?<\/(?:script|style)>)/)
    .map((part, i) => (i % 2 === 0 ? ref(part) : part.startsWith('<style') ? css(part) : js(part))).join('');
}

// The icons, drawn from the program's own at the sizes browsers and home
// screens ask for.
const iconSizes = [48, 72, 96, 144, 192, 256, 512];
const svg = path.join(root, 'packaging/cz.vedeni-tepla.svg');
const png = (size) => execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-f', 'png', svg]);

fs.mkdirSync(opts.out, { recursive: true });

// One file.
{
  let html = fs.readFileSync(opts.single, 'utf8');
  html = head(html, [
    `<meta http-equiv="Content-Security-Policy" content="${singlePolicy}">`,
    `<meta name="version" content="${opts.version}">`,
    `<link rel="icon" href="data:image/png;base64,${png(48).toString('base64')}">`,
  ]);
  html = notice(html, ASCII_NOTE + notices + '\n\n' + licence);
  html = ascii(html);
  // The recording after the program's script: the parser reaches it while
  // the module compiles, and nothing reads it before the first play.
  // Gzipped, it keeps the file within what e-mail takes.
  const data = outside.map((o) =>
    `<script type="application/octet-stream" id="vt-data:${o.key}" data-encoding="gzip">` +
    `${zlib.gzipSync(fs.readFileSync(o.file), { level: 9 }).toString('base64')}</script>\n`);
  const end = html.lastIndexOf('</body>');
  html = html.slice(0, end) + data.join('') + html.slice(end);
  fs.writeFileSync(path.join(opts.out, 'vedeni-tepla.html'), html);
}

// The folder.
const dir = path.join(opts.out, 'vedeni-tepla-web');
fs.rmSync(dir, { recursive: true, force: true });
fs.mkdirSync(path.join(dir, 'icons'), { recursive: true });
{
  const served = path.dirname(opts.served);
  let html = fs.readFileSync(opts.served, 'utf8');
  html = head(html, [
    `<meta http-equiv="Content-Security-Policy" content="${servedPolicy}">`,
    `<meta name="version" content="${opts.version}">`,
    '<meta name="theme-color" content="#000000">',
    '<link rel="manifest" href="manifest.webmanifest">',
    // The module downloads while the script does, not after it.
    '<link rel="preload" href="vedeni-tepla.wasm" as="fetch" type="application/wasm" crossorigin>',
    '<link rel="icon" href="icons/icon-48.png" sizes="48x48">',
    '<link rel="apple-touch-icon" href="icons/icon-192.png">',
  ]);
  html = notice(html, notices + '\nThe licence is in licence.txt beside this page.');
  fs.writeFileSync(path.join(dir, 'index.html'), html);
  for (const f of ['vedeni-tepla.js', 'vedeni-tepla.wasm']) fs.copyFileSync(path.join(served, f), path.join(dir, f));
  for (const o of outside) fs.copyFileSync(o.file, path.join(dir, o.base));
  fs.writeFileSync(path.join(dir, 'notices.txt'), notices);
  fs.writeFileSync(path.join(dir, 'licence.txt'), licence);

  const icons = iconSizes.map((s) => {
    fs.writeFileSync(path.join(dir, `icons/icon-${s}.png`), png(s));
    return { src: `icons/icon-${s}.png`, sizes: `${s}x${s}`, type: 'image/png', purpose: 'any' };
  });
  const manifest = fs.readFileSync(path.join(here, 'manifest.webmanifest'), 'utf8')
    .replace('@ICONS@', JSON.stringify(icons, null, 2).replace(/\n/g, '\n  '));
  JSON.parse(manifest);
  fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), manifest);

  // Everything in the folder but the worker itself, and the folder's own
  // address, which is index.html.
  const files = ['./', ...fs.readdirSync(dir, { recursive: true })
    .filter((f) => fs.statSync(path.join(dir, f)).isFile()).sort()];
  const sw = fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
    .replaceAll('@VERSION@', opts.version)
    .replace('@FILES@', JSON.stringify(files));
  fs.writeFileSync(path.join(dir, 'sw.js'), sw);
}

check({
  single: path.join(opts.out, 'vedeni-tepla.html'),
  folder: dir,
  resources: opts.resources,
  outside,
  fonts: opts.font,
});

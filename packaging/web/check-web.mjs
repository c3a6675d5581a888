// Checks the packed pages (make-web.mjs): the one file is within its size,
// and what the pages carry is byte for byte the program's: each resource of
// the program's list (src/app/resources.txt) in the module or beside it,
// the recording outside the module, and the fonts as Debian ships them.
// Throws on the first fault.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// What a teacher's e-mail or learning platform takes without fuss.
export const MAX_SINGLE_BYTES = 4_500_000;

function fail(what) {
  throw new Error(`check-web: ${what}`);
}

// TYPE NAME FILE a line, files relative to the list; '#' comments.
function readList(list) {
  const dir = path.dirname(list);
  return fs.readFileSync(list, 'utf8').split('\n')
    .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))
    .map((l) => {
      const [, type, name, file] = /^(\S+)\s+(\S+)\s+(.+)$/.exec(l);
      return { key: `${type}/${name}`, file: path.resolve(dir, file) };
    });
}

const b64 = (s) => Buffer.from(s, 'base64');
const contains = (hay, needle) => hay.indexOf(needle) >= 0;

// The module's memory as its data segments leave it at the start: the
// optimizer leaves runs of zeros out of the segments, so a resource is
// whole only there.
function initialMemory(what, wasm) {
  if (!wasm.subarray(0, 4).equals(Buffer.from('\0asm'))) fail(`${what}: no WebAssembly module`);
  let at = 8;
  const leb = (signed = false) => {
    let value = 0n, shift = 0n, byte;
    do {
      byte = wasm[at++];
      value |= BigInt(byte & 0x7f) << shift;
      shift += 7n;
    } while (byte & 0x80);
    if (signed && (byte & 0x40)) value -= 1n << shift;
    return Number(value);
  };
  const segments = [];
  while (at < wasm.length) {
    const id = wasm[at++], size = leb(), end = at + size;
    if (id === 11) {
      for (let n = leb(); n > 0; --n) {
        const flags = leb();
        if (flags === 1) fail(`${what}: a passive data segment`);
        if (flags === 2) leb();
        if (wasm[at++] !== 0x41) fail(`${what}: a data segment not at a constant address`);
        const offset = leb(true);
        if (wasm[at++] !== 0x0b) fail(`${what}: a data segment's address is no constant`);
        const length = leb();
        segments.push([offset, wasm.subarray(at, at + length)]);
        at += length;
      }
    }
    at = end;
  }
  const memory = Buffer.alloc(Math.max(0, ...segments.map(([o, d]) => o + d.length)));
  for (const [o, d] of segments) d.copy(memory, o);
  return memory;
}

function checkModule(what, wasm, list, outsideKeys) {
  wasm = initialMemory(what, wasm);
  for (const r of list) {
    const bytes = fs.readFileSync(r.file);
    if (outsideKeys.has(r.key)) {
      if (contains(wasm, bytes)) fail(`${what}: ${r.key} is in the module, though the page loads it when needed`);
    } else if (!contains(wasm, bytes)) {
      fail(`${what}: the module does not carry ${r.key} as ${r.file} is`);
    }
  }
}

function checkFonts(what, js, fonts) {
  // VT_FONTS: ["VT family", "weight", "base64"] each.
  const embedded = [...js.matchAll(/\["VT [^"]+",\s*"\w+",\s*"([A-Za-z0-9+/=]+)"\]/g)].map((m) => b64(m[1]));
  if (embedded.length !== fonts.length) fail(`${what}: ${embedded.length} fonts embedded, ${fonts.length} expected`);
  for (const f of fonts) {
    const bytes = fs.readFileSync(f);
    if (!embedded.some((e) => e.equals(bytes))) fail(`${what}: ${f} is not embedded as it is`);
  }
}

// All ASCII, which Chromium reads at twice the speed (make-web.mjs).
function asciiOnly(name, text) {
  const wide = /[^\x00-\x7f]/.exec(text);
  if (wide) fail(`${name}: "${wide[0]}" at ${wide.index}, not ASCII`);
}

export function check({ single, folder, resources, outside, fonts }) {
  const list = readList(resources);
  const outsideKeys = new Set(outside.map((o) => o.key));
  for (const o of outside) if (!list.some((r) => r.key === o.key)) fail(`${o.key} is not in ${resources}`);

  // The one file.
  const size = fs.statSync(single).size;
  if (size > MAX_SINGLE_BYTES) fail(`${single} has ${size} bytes, more than ${MAX_SINGLE_BYTES}`);
  const html = fs.readFileSync(single, 'utf8');
  const wasm = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(html);
  if (!wasm) fail(`${single}: no module inside`);
  checkModule(single, b64(wasm[1]), list, outsideKeys);
  for (const o of outside) {
    const m = new RegExp(`<script type="application/octet-stream" id="vt-data:${o.key}" data-encoding="gzip">([^<]*)</script>`).exec(html);
    if (!m || !zlib.gunzipSync(b64(m[1])).equals(fs.readFileSync(o.file))) fail(`${single}: ${o.key} is not carried as ${o.file} is`);
  }
  checkFonts(single, html, fonts);
  asciiOnly(single, html);
  // Nothing that would make a request: no address of a scheme but data:.
  const refs = [...html.matchAll(/\b(?:src|href)\s*=\s*["']?(?!data:)([a-z][\w+.-]*:|\/\/|[\w./-]+\.\w+["'\s>])/gi)];
  if (refs.length) fail(`${single} refers to ${refs.map((m) => m[1]).join(', ')}`);

  // The folder.
  const js = fs.readFileSync(path.join(folder, 'vedeni-tepla.js'), 'utf8');
  checkModule(folder, fs.readFileSync(path.join(folder, 'vedeni-tepla.wasm')), list, outsideKeys);
  for (const o of outside)
    if (!fs.readFileSync(path.join(folder, o.base)).equals(fs.readFileSync(o.file))) fail(`${folder}/${o.base} differs from ${o.file}`);
  checkFonts(folder, js, fonts);
  asciiOnly(`${folder}/vedeni-tepla.js`, js);
  const sw = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const cached = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]);
  for (const f of fs.readdirSync(folder, { recursive: true }))
    if (fs.statSync(path.join(folder, f)).isFile() && f !== 'sw.js' && !cached.includes(f)) fail(`sw.js does not keep ${f}`);
}

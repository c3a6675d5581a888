// The one HTTP server of the page's tests and benchmarks (a .wasm does not
// load from file://), on 127.0.0.1 at a free port. Resolves to
// { server, url(name) }.
//   serve({ 'name.html': '/path/to/file', ... })   answers each name, nothing
//     else, and never lets a browser keep a copy, so every opening fetches
//     and compiles the page anew;
//   serve(site)   with site = { root, prefix: '/folder/', up: true, hits: 0 }:
//     a folder as a school's server has it, under a path of its own, each
//     file with its type, index.html for a folder; root may be swapped
//     for another, up false answers nothing (a server out of reach), hits
//     counts requests.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8',
};

// The page's files in a build's folder: vedeni-tepla.html, .js and .wasm,
// and what the page fetches from beside itself when first needed (the files
// its script names in VT_OUTSIDE: the recording).
export function pageFiles(dir) {
  const files = {};
  for (const ext of ['.html', '.js', '.wasm']) files['vedeni-tepla' + ext] = path.join(dir, 'vedeni-tepla' + ext);
  if (!fs.existsSync(files['vedeni-tepla.html'])) throw new Error(`${dir} holds no vedeni-tepla.html`);
  const outside = /VT_OUTSIDE\s*=\s*\{([^}]*)\}/.exec(fs.readFileSync(files['vedeni-tepla.js'], 'utf8'));
  for (const [, name] of outside ? outside[1].matchAll(/:\s*"([^"]+)"/g) : []) files[name] = path.join(dir, name);
  return files;
}

function send(res, file, cache) {
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) { res.writeHead(404).end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': cache });
  fs.createReadStream(file).pipe(res);
}

function answerFiles(files) {
  return (req, res) => send(res, files[path.basename(new URL(req.url, 'http://x').pathname)], 'no-store');
}

function answerSite(site) {
  return (req, res) => {
    site.hits = (site.hits || 0) + 1;
    if (site.up === false) { req.socket.destroy(); return; }
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (!name.startsWith(site.prefix)) { res.writeHead(404).end(); return; }
    let rest = name.slice(site.prefix.length);
    if (rest === '' || rest.endsWith('/')) rest += 'index.html';
    const file = path.join(site.root, path.normalize(rest));
    send(res, file.startsWith(site.root + path.sep) ? file : null, 'no-cache');
  };
}

export async function serve(what) {
  const server = http.createServer(what.root ? answerSite(what) : answerFiles(what));
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const port = server.address().port;
  return { server, url: name => `http://127.0.0.1:${port}/${name}` };
}

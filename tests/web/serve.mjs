// A small HTTP server for the page's files (a .wasm does not load from
// file://): serve({ 'name.html': '/path/to/file', ... }) answers each name,
// nothing else, and never lets a browser keep a copy, so every opening
// fetches and compiles the page anew. Resolves to { server, url(name) }.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The page's files in a build's folder: vedeni-tepla.html, .js and .wasm.
export function pageFiles(dir) {
  const files = {};
  for (const ext of ['.html', '.js', '.wasm']) files['vedeni-tepla' + ext] = path.join(dir, 'vedeni-tepla' + ext);
  if (!fs.existsSync(files['vedeni-tepla.html'])) throw new Error(`${dir} holds no vedeni-tepla.html`);
  return files;
}

export async function serve(files) {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname);
    const file = files[name];
    if (!file || !fs.existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  const port = server.address().port;
  return { server, url: name => `http://127.0.0.1:${port}/${name}` };
}

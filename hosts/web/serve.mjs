// A small static server for the built page, on 127.0.0.1 only (scripts/web, the page's tests and
// its benchmark). `/` is the page; files outside the page's folder are never served.
//
//   node hosts/web/serve.mjs PAGE_FOLDER [PORT]      (PORT 0: any free one)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.xml': 'application/xml',
  '.json': 'application/json',
};

// routes: {'/path': (request, response) => void} answered before the files (tests' servers).
export function startServer({root, port = 0, routes = {}}) {
  const folder = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (routes[url.pathname]) return routes[url.pathname](request, response, url);
    let name = decodeURIComponent(url.pathname);
    if (name === '/') name = '/kids-doctor.html';
    const file = path.resolve(folder, '.' + name);
    if (!file.startsWith(folder + path.sep) || request.method !== 'GET') {
      response.writeHead(404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs PAGE_FOLDER [PORT]');
    process.exit(2);
  }
  const server = await startServer({root, port: Number(port || 0)});
  console.log(`serving http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}

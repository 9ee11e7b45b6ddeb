// A hostile HTTPS peer on 127.0.0.1 for the bounded-body tests, in a
// process of its own so that what it sends is never in the client's memory
// count. The last path segment of every request picks its answer:
//
//   endless-json    200 JSON, chunked, a string that never ends
//   endless-events  200 event stream of data lines, never a blank line
//   huge            200 with a Content-Length of 2 GiB, sent as fast as read
//   huge-unsaid     the same 2 GiB body, chunked, no length announced
//   drip            200 JSON head, then one byte every 100 ms, for ever
//   anything else   404
//
//   node hostile-peer.mjs <cert.pem> <key.pem>
//
// Prints {"port": N} once listening, then "open <n>" and "close <n>" for
// every connection and "request <n> <method> <path>" for every request.
// Writes wait for the socket to drain, so the peer holds little itself.

import fs from 'node:fs';
import https from 'node:https';

const [certFile, keyFile] = process.argv.slice(2);
const huge = 2 * 1024 * 1024 * 1024;
const piece = Buffer.alloc(64 * 1024, 'x');
const eventPiece = Buffer.from(('data: ' + 'x'.repeat(1000) + '\n').repeat(64));

let connections = 0;
const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });

server.on('secureConnection', (socket) => {
  const id = ++connections;
  socket.vimselId = id;
  console.log(`open ${id}`);
  socket.on('close', () => console.log(`close ${id}`));
});

// Writes `next()` pieces until it gives none or the peer goes away.
function pump(res, next) {
  const write = () => {
    for (;;) {
      const chunk = next();
      if (!chunk) {
        res.end();
        return;
      }
      if (!res.write(chunk)) {
        res.once('drain', write);
        return;
      }
    }
  };
  res.on('close', () => res.removeAllListeners('drain'));
  write();
}

server.on('request', (req, res) => {
  req.resume();
  const mode = req.url.split('?')[0].split('/').pop();
  console.log(`request ${req.socket.vimselId} ${req.method} ${req.url}`);
  if (mode === 'endless-json') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.write('{"jsonrpc":"2.0","id":1,"result":{"x":"');
    pump(res, () => piece);
  } else if (mode === 'endless-events') {
    res.writeHead(200, { 'Content-Type': 'text/event-stream' });
    pump(res, () => eventPiece);
  } else if (mode === 'huge' || mode === 'huge-unsaid') {
    const head = { 'Content-Type': 'application/json' };
    if (mode === 'huge')
      head['Content-Length'] = String(huge);
    res.writeHead(200, head);
    let left = huge;
    pump(res, () => {
      if (left <= 0)
        return null;
      const chunk = left >= piece.length ? piece : piece.subarray(0, left);
      left -= chunk.length;
      return chunk;
    });
  } else if (mode === 'drip') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    const timer = setInterval(() => res.write(' '), 100);
    res.on('close', () => clearInterval(timer));
  } else {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('no');
  }
});

server.listen(0, '127.0.0.1', () => console.log(JSON.stringify({ port: server.address().port })));

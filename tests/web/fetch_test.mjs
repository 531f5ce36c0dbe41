// The browser build's HttpFetcher under node, whose fetch() is the browser's: against a local
// server it keeps libcurl's limits. A body past the cap ends as no answer, and the transfer is cut
// off rather than read to its end; the timeout aborts a silent server; an error status is an
// HTTP error without its body; addresses that are not http or https never go out; a fetcher that
// goes away ends what it still has under way. Run by CTest: node fetch_test.mjs PROBE.js
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import assert from "node:assert/strict";

const createProbe = createRequire(import.meta.url)(resolve(process.argv[2]));
const probe = await createProbe();
const get = (url, maxBytes = 64, timeoutMs = 5000) =>
  probe.ccall("probe_get", "number", ["string", "number", "number"], [url, maxBytes, timeoutMs]);
const result = (id) => JSON.parse(probe.UTF8ToString(probe._probe_result(id)));
async function ended(id, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const r = result(id);
    if (r.done) return r;
    if (Date.now() > end) throw new Error(`request ${id} never ended`);
    await new Promise((ok) => setTimeout(ok, 10));
  }
}

let streamClosedEarly = null;  // set when the streaming answer's reader went away before its end
const server = createServer((req, res) => {
  switch (req.url) {
    case "/ok": res.end("hello"); break;
    case "/missing": res.writeHead(404).end("a page saying so"); break;
    case "/moved": res.writeHead(302, { Location: "/ok" }).end(); break;
    case "/declared": res.writeHead(200, { "Content-Length": 1000 }).end("x".repeat(1000)); break;
    case "/streamed": {  // no length given; 40 pieces of 10 bytes, far past a cap of 64
      let sent = 0;
      const tick = setInterval(() => {
        if (++sent > 40) { clearInterval(tick); res.end(); streamClosedEarly = false; return; }
        res.write("0123456789");
      }, 10);
      res.on("close", () => { if (sent <= 40) { clearInterval(tick); streamClosedEarly = true; } });
      break;
    }
    case "/silent": break;  // never answers
    default: res.writeHead(500).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}`;
// A port nobody listens on: one the system just gave out and took back.
const closedPort = await new Promise((ok) => {
  const s = createServer().listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => ok(p)); });
});

try {
  const cases = [
    { what: "a plain answer", url: `${base}/ok`, expect: { status: 200, body: "hello", networkError: false, httpError: false } },
    { what: "a redirect", url: `${base}/moved`, expect: { status: 200, body: "hello" } },
    { what: "an error status", url: `${base}/missing`, expect: { status: 404, httpError: true, body: "", error: "HTTP status 404" } },
    { what: "a declared length past the cap", url: `${base}/declared`, expect: { networkError: true, body: "", error: "answer larger than 64 bytes" } },
    { what: "a streamed body past the cap", url: `${base}/streamed`, expect: { networkError: true, body: "", error: "answer larger than 64 bytes" } },
    { what: "a silent server", url: `${base}/silent`, timeoutMs: 300, expect: { networkError: true, error: "timed out after 300 ms" } },
    { what: "a refused connection", url: `http://127.0.0.1:${closedPort}/`, expect: { networkError: true, body: "" } },
    { what: "another scheme", url: "file:///etc/passwd", expect: { networkError: true, error: "not an http or https address" } },
    { what: "no scheme", url: "127.0.0.1/ok", expect: { networkError: true, error: "not an http or https address" } },
  ];
  const ids = cases.map((c) => get(c.url, 64, c.timeoutMs ?? 5000));
  // Refused addresses end at once, before any answer from the network.
  assert.equal(result(ids[7]).done, true, "a file address ends at once");
  for (const [i, c] of cases.entries()) {
    const r = await ended(ids[i]);
    for (const [k, v] of Object.entries(c.expect)) assert.deepEqual(r[k], v, `${c.what}: ${k} (${JSON.stringify(r)})`);
  }
  assert.match((await ended(ids[6])).error, /^no answer/);
  // The server hears of the cut a moment after the fetcher has given up on the answer.
  for (const end = Date.now() + 10000; streamClosedEarly === null && Date.now() < end;)
    await new Promise((ok) => setTimeout(ok, 10));
  assert.equal(streamClosedEarly, true, "the streamed answer was cut off, not read to its end");
  const order = ids.map((id) => result(id).finishedAs);
  assert.equal(new Set(order).size, order.length, "each request ends once, in an order of its own");

  // A fetcher that goes away ends its requests as cut short; a late answer changes nothing.
  const pendingId = get(`${base}/silent`, 64, 60000);
  assert.equal(result(pendingId).done, false);
  probe._probe_new_fetcher();
  const cut = result(pendingId);
  assert.equal(cut.done, true);
  assert.equal(cut.networkError, true);
  assert.match(cut.error, /cut short/);
  const after = get(`${base}/ok`);
  assert.equal((await ended(after)).body, "hello", "the next fetcher works");
  console.log(`fetch test: ${cases.length + 2} requests behaved`);
} finally {
  server.closeAllConnections?.();
  server.close();
}

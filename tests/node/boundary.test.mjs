// plugin_time behind its web server (host.mjs) facing clients that push on
// its edges: slow clients, which must not hold up everyone else's requests
// on a small pool of FastCGI processes, and requests that send a header
// twice, which must be refused rather than read one way or the other.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import net from "node:net";
import { startHost } from "./host.mjs";

const env = { TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z" };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A client that sends text over its own connection, the first `from` bytes
// at once and then one byte every `every` ms, for at most `ms` ms, after
// which it hangs up (.hungUp). .open tells whether the connection is still up.
function trickle(port, text, from, { every = 100, ms = 10000 } = {}) {
  const socket = net.connect(port, "127.0.0.1");
  const client = { open: true, hungUp: false, sent: 0 };
  let timer;
  socket.setNoDelay(true);
  socket.on("error", () => {});
  socket.on("data", () => {});
  socket.once("connect", () => {
    socket.write(text.slice(0, from));
    client.sent = from;
    timer = setInterval(() => client.sent < text.length && socket.write(text[client.sent++]), every);
  });
  const limit = setTimeout(() => {
    client.hungUp = true;
    socket.destroy();
  }, ms);
  client.closed = new Promise((resolve) =>
    socket.once("close", () => {
      client.open = false;
      clearInterval(timer);
      clearTimeout(limit);
      resolve();
    }));
  client.stop = () => socket.destroy();
  return client;
}

describe("slow clients", () => {
  let host;
  before(async () => (host = await startHost({ ...env, PLUGIN_TIME_REQUEST_DEADLINE: "3" }, ["--procs", "2"])));
  after(() => host.stop());

  // Under FastCGI two processes serve here: were each held by a slow client
  // until it hung up, the third request would wait until then. Either the
  // web server holds a request until it is whole, or the processes' request
  // deadline frees them; either way the third is answered first.
  const head = `GET /plugin_time?action=info HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ${"p".repeat(200)}\r\n\r\n`;
  const postHead = "POST /plugin_time HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n";
  for (const [what, text, from] of [["heads", head, 0], ["bodies", postHead + "p".repeat(200), postHead.length]]) {
    test(`two clients trickling their requests' ${what} do not starve a third`, async () => {
      const port = Number(new URL(host.base).port);
      const slow = [trickle(port, text, from), trickle(port, text, from)];
      try {
        await sleep(1000);
        assert.ok(slow.every((c) => c.open && c.sent > 0), "the slow clients are under way");
        const r = await fetch(`${host.base}/plugin_time?action=info`, { signal: AbortSignal.timeout(20000) });
        assert.equal(r.status, 200);
        assert.equal((await r.json()).ok, true);
        assert.ok(!slow.some((c) => c.hungUp), "answered only once the slow clients had hung up");
      } finally {
        slow.forEach((c) => c.stop());
        await Promise.all(slow.map((c) => c.closed));
      }
    });
  }
});

// One request through node's http client, which sends a header whose value
// is an array once for each value, in order. Its status.
function statusOf(url, { method = "GET", headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers, agent: false, timeout: 10000 }, (res) => {
      res.resume();
      res.on("end", () => resolve(res.statusCode));
    });
    req.on("timeout", () => req.destroy(new Error("no reply within 10 s")));
    req.on("error", reject);
    req.end(body);
  });
}

// A header that decides whether or how a request is served may come once:
// a web server joins or keeps repeated ones in ways of its own, so reading
// either copy could be what the sender of the other meant to defeat; such a
// request is refused, whichever server passes it on and however.
describe("repeated headers", () => {
  const password = "s3cret";
  let host;
  before(async () => (host = await startHost({ ...env, VANTO_PASSWORD: password })));
  after(() => host.stop());

  const meta = { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} };
  const call = JSON.stringify({
    jsonrpc: "2.0", id: 1, method: "tools/call",
    params: { name: "get_current_time", arguments: { timezone: "Asia/Tokyo" }, _meta: meta },
  });
  const mcpHeaders = {
    "Content-Type": "application/json", "MCP-Protocol-Version": "2026-07-28", "Mcp-Method": "tools/call",
    "Mcp-Name": "get_current_time", Authorization: `Bearer ${password}`,
  };
  // Each header: a value that the request may carry alone, another, and the
  // status when both come, in either order.
  const cases = [
    { name: "Origin", values: ["http://localhost", "http://evil.test"], status: 403 },
    { name: "X-Vanto-Password", values: [password, "wrong"], status: 400 },
    { name: "Authorization", values: [`Bearer ${password}`, "Bearer wrong"], status: 400 },
    { name: "Mcp-Method", values: ["tools/call", "tools/list"], status: 400 },
    { name: "MCP-Protocol-Version", values: ["2026-07-28", "2025-06-18"], status: 400 },
  ];
  for (const { name, values, status } of cases) {
    test(`the MCP endpoint: ${name} twice gets ${status}`, async () => {
      const url = `${host.base}/plugin_time/mcp`;
      const headers = { ...mcpHeaders };
      if (name === "X-Vanto-Password") delete headers.Authorization;
      const post = (value) => statusOf(url, { method: "POST", headers: { ...headers, [name]: value }, body: call });
      assert.equal(await post(values[0]), 200, `${name} once`);
      for (const twice of [values, [...values].reverse()]) assert.equal(await post(twice), status, twice.join(", then "));
    });
  }

  test("the JSON API: X-Vanto-Password twice gets 400", async () => {
    const url = `${host.base}/plugin_time?action=current`;
    const get = (value) => statusOf(url, { headers: { "X-Vanto-Password": value } });
    assert.equal(await get(password), 200, "once");
    for (const twice of [[password, "wrong"], ["wrong", password]]) assert.equal(await get(twice), 400, twice.join(", then "));
  });
});

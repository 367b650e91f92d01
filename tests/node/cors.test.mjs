// The MCP endpoint called by pages of other origins in headless Chromium: a
// page served from an origin the node accepts (localhost on another port)
// calls /mcp with fetch in both protocol eras, with and without the node
// password, and reads every reply; a page from an origin off the list
// (evil.test, mapped to loopback) is refused by the browser itself.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { chromium } from "playwright-core";
import { startHost } from "./host.mjs";

const CHROMIUM = process.env.CHROMIUM_PATH || "/usr/bin/chromium";
const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--host-resolver-rules=MAP evil.test 127.0.0.1"];

const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" };
const meta = { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} };
const tokyo = { name: "get_current_time", arguments: { timezone: "Asia/Tokyo" } };

// Each era's calls as a browser page makes them: the headers a client
// sends, the body, and what the reply must say.
const eras = {
  legacy: [
    { headers: {}, body: { jsonrpc: "2.0", id: 1, method: "initialize", params: { protocolVersion: "2025-06-18", capabilities: {}, clientInfo: { name: "page", version: "1" } } },
      check: (r) => assert.equal(r.result.protocolVersion, "2025-06-18") },
    { headers: { "MCP-Protocol-Version": "2025-06-18" }, body: { jsonrpc: "2.0", id: 2, method: "tools/call", params: tokyo },
      check: (r) => assert.equal(r.result.structuredContent.datetime, "2025-10-26T09:00:00+09:00") },
  ],
  modern: [
    { headers: { "MCP-Protocol-Version": "2026-07-28", "Mcp-Method": "server/discover" },
      body: { jsonrpc: "2.0", id: "d", method: "server/discover", params: { _meta: meta } },
      check: (r) => assert.deepEqual(r.result.supportedVersions, ["2026-07-28", "2025-06-18"]) },
    { headers: { "MCP-Protocol-Version": "2026-07-28", "Mcp-Method": "tools/call", "Mcp-Name": "get_current_time" },
      body: { jsonrpc: "2.0", id: "c", method: "tools/call", params: { ...tokyo, _meta: meta } },
      check: (r) => assert.equal(r.result.structuredContent.datetime, "2025-10-26T09:00:00+09:00") },
  ],
};

// A page's fetch: the status and JSON body it could read, or the error the
// browser gave instead.
function pageFetch(page, url, headers, body) {
  return page.evaluate(async ({ url, headers, body }) => {
    try {
      const r = await fetch(url, { method: "POST", headers: { "Content-Type": "application/json", ...headers }, body });
      return { status: r.status, json: await r.json() };
    } catch (e) {
      return { error: String(e) };
    }
  }, { url, headers, body: JSON.stringify(body) });
}

let browser, pages, pagesPort;
before(async () => {
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
  // The other origin's web server: one empty page.
  pages = http.createServer((_, res) => res.end("<!doctype html><title>another origin</title>"));
  await new Promise((r) => pages.listen(0, "127.0.0.1", r));
  pagesPort = pages.address().port;
});
after(async () => {
  await browser?.close();
  pages?.close();
});

async function pageAt(origin) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  return { page, context };
}

for (const [label, password] of [["without a node password", ""], ["with a node password", "s3cret"]]) {
  describe(label, () => {
    let host, url;
    before(async () => {
      host = await startHost({ ...env, VANTO_PASSWORD: password });
      url = `${host.base}/plugin_time/mcp`;
    });
    after(() => host.stop());
    const auth = password ? { Authorization: `Bearer ${password}` } : {};

    for (const [era, calls] of Object.entries(eras)) {
      test(`an allowed origin's page calls /mcp in the ${era} era`, async () => {
        const { page, context } = await pageAt(`http://localhost:${pagesPort}`);
        try {
          for (const c of calls) {
            const r = await pageFetch(page, url, { ...auth, ...c.headers }, c.body);
            assert.equal(r.error, undefined, `${c.body.method}: ${r.error}`);
            assert.equal(r.status, 200, c.body.method);
            c.check(r.json);
          }
        } finally {
          await context.close();
        }
      });
    }

    if (password) {
      test("an allowed origin's page without the password reads the 401", async () => {
        const { page, context } = await pageAt(`http://localhost:${pagesPort}`);
        try {
          const r = await pageFetch(page, url, eras.modern[1].headers, eras.modern[1].body);
          assert.deepEqual(r, { status: 401, json: { ok: false, error: "invalid node password" } });
        } finally {
          await context.close();
        }
      });
    }

    test("a page of an origin off the list is refused by the browser", async () => {
      const { page, context } = await pageAt(`http://evil.test:${pagesPort}`);
      try {
        const r = await pageFetch(page, url, { ...auth, ...eras.modern[1].headers }, eras.modern[1].body);
        assert.match(r.error || "", /Failed to fetch/);
      } finally {
        await context.close();
      }
    });
  });
}

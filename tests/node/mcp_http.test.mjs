// The CGI face's MCP endpoint behind lighttpd, driven by real MCP clients
// over Streamable HTTP: the TypeScript client 2.x in its three
// version-negotiation modes and the 1.x client, each listing the tools and
// calling every one, without a node password and with one sent as a Bearer
// token; a client without the token is refused.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/client";
import { Client as ClientV1 } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/client";
import { StreamableHTTPClientTransport as TransportV1 } from "@modelcontextprotocol/sdk/client/streamableHttp.js";
import { startHost } from "./host.mjs";
import { VERSION } from "./program_facts.mjs";

const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" };
const calls = [
  ["get_current_time", { timezone: "Asia/Tokyo" }, (s) => s.datetime === "2025-10-26T09:00:00+09:00"],
  ["convert_time", { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "UTC" },
   (s) => s.later_occurrence.source.datetime === "2025-10-26T02:30:00+01:00"],
  ["get_time_ago", { timezone: "UTC", days_ago: 1 }, (s) => s.datetime === "2025-10-25T00:00:00+00:00"],
];
// The 2026-07-28 era's fourth tool.
const modernCalls = [
  ...calls,
  ["get_time_span", { from: "2025-10-25", timezone: "UTC" }, (s) => s.total_seconds === 86400],
];

const clients = [
  ["2.x legacy", "2025-06-18", (url, init) =>
    [new Client({ name: "t", version: "1" }, { versionNegotiation: { mode: "legacy" } }), new StreamableHTTPClientTransport(url, { requestInit: init })]],
  ["2.x auto", "2026-07-28", (url, init) =>
    [new Client({ name: "t", version: "1" }, { versionNegotiation: { mode: "auto" } }), new StreamableHTTPClientTransport(url, { requestInit: init })]],
  ["2.x pinned", "2026-07-28", (url, init) =>
    [new Client({ name: "t", version: "1" }, { versionNegotiation: { mode: { pin: "2026-07-28" } } }), new StreamableHTTPClientTransport(url, { requestInit: init })]],
  ["1.x", "2025-06-18", (url, init) => [new ClientV1({ name: "t", version: "1" }), new TransportV1(url, { requestInit: init })]],
];

async function session(make, url, init, version) {
  const [client, transport] = make(url, init);
  await client.connect(transport);
  try {
    if (client.getNegotiatedProtocolVersion) assert.equal(client.getNegotiatedProtocolVersion(), version);
    assert.deepEqual(client.getServerVersion(), { name: "time-server", version: VERSION });
    const eraCalls = version === "2026-07-28" ? modernCalls : calls;
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((t) => t.name), eraCalls.map((c) => c[0]));
    for (const [name, args, check] of eraCalls) {
      const r = await client.callTool({ name, arguments: args });
      assert.equal(r.isError, false, name);
      assert.ok(check(r.structuredContent), `${name}: ${JSON.stringify(r.structuredContent)}`);
    }
    const bad = await client.callTool({ name: "get_time_ago", arguments: { days_ago: 400000 } });
    assert.equal(bad.isError, true);
  } finally {
    await client.close();
  }
}

for (const [label, password] of [["without a node password", ""], ["with a node password", "s3cret"]]) {
  describe(label, () => {
    let host, url;
    before(async () => {
      host = await startHost({ ...env, VANTO_PASSWORD: password });
      url = new URL(`${host.base}/plugin_time/mcp`);
    });
    after(() => host.stop());
    const init = password ? { headers: { Authorization: `Bearer ${password}` } } : undefined;
    for (const [name, version, make] of clients) {
      test(`${name} client negotiates ${version}, lists and calls every tool`, () => session(make, url, init, version));
    }
    if (password) {
      test("a client without the token is refused with a Bearer challenge", async () => {
        const r = await fetch(url, { method: "POST", headers: { "content-type": "application/json" }, body: "{}" });
        assert.equal(r.status, 401);
        assert.equal(r.headers.get("www-authenticate"), 'Bearer realm="plugin_time"');
        const [client, transport] = clients[2][2](url, undefined);
        await assert.rejects(client.connect(transport));
      });
    }
  });
}

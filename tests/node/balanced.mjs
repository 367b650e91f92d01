// Statelessness shown: two web-server nodes of the CGI face behind HAProxy
// (round robin, no stickiness), so consecutive requests of one MCP session
// land on different nodes. Through the balancer: the TypeScript clients in
// both protocol eras, the official conformance suite, and a bounded load with
// every reply checked; HAProxy's own statistics then show both nodes served.
//   node balanced.mjs [LOAD SECONDS]     (PLUGIN_TIME_BUILD_DIR names the build)
import { spawn, spawnSync } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Client } from "@modelcontextprotocol/client";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/client";
import { Client as ClientV1 } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport as TransportV1 } from "@modelcontextprotocol/sdk/client/streamableHttp.js";
import { runConformance } from "./conformance_run.mjs";
import { freePort, startHost } from "./host.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const build = process.env.PLUGIN_TIME_BUILD_DIR || path.resolve(here, "../../build");
const loadSeconds = Number(process.argv[2] || 10);
const env = { TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z" };

// HAProxy in front of the nodes: each request is balanced on its own and the
// node that served it is named in X-Served-By.
async function startBalancer(nodes) {
  const port = await freePort(), statsPort = await freePort();
  const dir = path.join(build, "host", `balancer-${port}`);
  fs.mkdirSync(dir, { recursive: true });
  const config = path.join(dir, "haproxy.cfg");
  fs.writeFileSync(config, `defaults
  mode http
  timeout connect 5s
  timeout client 60s
  timeout server 60s
frontend mcp
  bind 127.0.0.1:${port}
  default_backend nodes
backend nodes
  balance roundrobin
  http-response set-header X-Served-By %[srv_name]
${nodes.map((n, i) => `  server node${i + 1} ${new URL(n.base).host}`).join("\n")}
listen stats
  bind 127.0.0.1:${statsPort}
  stats enable
  stats uri /stats
`);
  const child = spawn("haproxy", ["-db", "-f", config], { stdio: ["ignore", "inherit", "inherit"] });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(`${base}/plugins`);
      return {
        base,
        // Requests each node has served, from HAProxy's statistics.
        async served() {
          const csv = await (await fetch(`http://127.0.0.1:${statsPort}/stats;csv`)).text();
          const rows = csv.split("\n").map((l) => l.split(",")).filter((f) => f[0] === "nodes" && f[1].startsWith("node"));
          const header = csv.split("\n")[0].replace(/^# /, "").split(",");
          return Object.fromEntries(rows.map((f) => [f[1], Number(f[header.indexOf("stot")])]));
        },
        stop: () => { child.kill("SIGTERM"); return new Promise((r) => (child.exitCode !== null ? r() : child.on("exit", r))); },
      };
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  child.kill("SIGKILL");
  throw new Error("haproxy did not answer");
}

// An MCP session through the balancer; the nodes that served its requests.
async function session(label, make, version, url) {
  const servedBy = new Set();
  const recordingFetch = async (input, init) => {
    const r = await fetch(input, init);
    if (r.headers.get("x-served-by")) servedBy.add(r.headers.get("x-served-by"));
    return r;
  };
  const [client, transport] = make(url, recordingFetch);
  await client.connect(transport);
  try {
    if (client.getNegotiatedProtocolVersion) assert.equal(client.getNegotiatedProtocolVersion(), version, label);
    const { tools } = await client.listTools();
    // The 2026-07-28 era adds the span tool; the 2025-06-18 era keeps its three.
    const expected = ["get_current_time", "convert_time", "get_time_ago"];
    if (version === "2026-07-28") expected.push("get_time_span");
    assert.deepEqual(tools.map((t) => t.name), expected, label);
    for (let i = 0; i < 3; i++) {
      const r = await client.callTool({ name: "convert_time", arguments: { time: "09:00", source_timezone: "America/New_York", target_timezone: "Asia/Kolkata" } });
      assert.equal(r.structuredContent.target.datetime, "2025-06-01T18:30:00+05:30", label);
    }
  } finally {
    await client.close();
  }
  assert.equal(servedBy.size, 2, `${label}: one session's requests reached both nodes (${[...servedBy]})`);
  console.log(`ok - ${label}: negotiated ${version}, served by ${[...servedBy].sort().join(" and ")}`);
}

const clients = [
  ["2.x legacy", "2025-06-18", (url, f) =>
    [new Client({ name: "t", version: "1" }, { versionNegotiation: { mode: "legacy" } }), new StreamableHTTPClientTransport(url, { fetch: f })]],
  ["2.x auto", "2026-07-28", (url, f) =>
    [new Client({ name: "t", version: "1" }, { versionNegotiation: { mode: "auto" } }), new StreamableHTTPClientTransport(url, { fetch: f })]],
  ["1.x", "2025-06-18", (url, f) => [new ClientV1({ name: "t", version: "1" }), new TransportV1(url, { fetch: f })]],
];

// The bounded load: wrk through the balancer, every reply checked.
function load(url) {
  const body = JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/call", params: { name: "convert_time",
    arguments: { time: "09:00", source_timezone: "America/New_York", target_timezone: "Asia/Kolkata" },
    _meta: { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} } } });
  const run = spawnSync("wrk", ["-t2", "-c8", `-d${loadSeconds}s`, "--timeout", "10s", "-s", path.resolve(here, "../load/check_replies.lua"), url], {
    encoding: "utf8",
    env: { ...process.env, LOAD_METHOD: "POST", LOAD_BODY: body,
      LOAD_HEADERS: "Content-Type: application/json\nMCP-Protocol-Version: 2026-07-28\nMcp-Method: tools/call\nMcp-Name: convert_time",
      LOAD_EXPECT: '"target":{"timezone":"Asia/Kolkata","datetime":"2025-06-01T18:30:00+05:30"' },
  });
  const line = (run.stdout.match(/^requests .*$/m) || [run.stdout + run.stderr])[0];
  console.log(`load through the balancer: ${line}`);
  const requests = Number(line.split(" ")[1]);
  assert.match(line, /failed or malformed 0, socket errors 0$/);
  assert.ok(requests >= 1000, "at least 1000 requests");
}

const nodes = [await startHost(env), await startHost(env)];
let balancer, status = 1;
try {
  balancer = await startBalancer(nodes);
  const url = new URL(`${balancer.base}/plugin_time/mcp`);
  for (const [label, version, make] of clients) await session(label, make, version, url);
  const failedEras = runConformance(url.href);
  assert.equal(failedEras, 0, "the conformance suite through the balancer");
  load(url.href);
  const served = await balancer.served();
  console.log(`HAProxy statistics, requests per node: ${JSON.stringify(served)}`);
  const counts = Object.values(served);
  assert.equal(counts.length, 2);
  assert.ok(Math.min(...counts) > 0.4 * (counts[0] + counts[1]), "round robin spread the requests over both nodes");
  status = 0;
  console.log("1 passed, 0 failed");
} catch (e) {
  console.error(e);
  console.log("0 passed, 1 failed");
} finally {
  await balancer?.stop();
  for (const n of nodes) await n.stop();
}
process.exit(status);

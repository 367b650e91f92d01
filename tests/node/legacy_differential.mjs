// The 2025-06-18 era and the CGI API keep their bytes: every call of
// tests/fixtures/people_calls.json as a legacy MCP request (with initialize
// and tools/list) and as a CGI API request, answered by this build and by
// the build before the tools took names as people write them, compared
// byte for byte.
//   node legacy_differential.mjs OURS BASELINE
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [ours, baseline] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const calls = JSON.parse(fs.readFileSync(path.join(here, "../fixtures/people_calls.json"), "utf8"));
const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2026-12-13T12:00:00Z" };

const lines = [
  { jsonrpc: "2.0", id: 0, method: "initialize", params: {} },
  { jsonrpc: "2.0", id: 1, method: "tools/list" },
  ...calls.map(([name, args], i) => ({ jsonrpc: "2.0", id: i + 2, method: "tools/call", params: { name, arguments: args } })),
].map((m) => JSON.stringify(m)).join("\n") + "\n";
const mcp = (exe) => spawnSync(exe, ["--mcp"], { env, input: lines }).stdout.toString("utf8");

const ACTIONS = { get_current_time: "current", convert_time: "convert", get_time_ago: "ago", get_time_span: "span" };
const queries = calls.map(([name, args]) =>
  new URLSearchParams({ action: ACTIONS[name], ...Object.fromEntries(Object.entries(args).map(([k, v]) => [k, String(v)])) }).toString());
const cgi = (exe, query) => spawnSync(exe, [], { env: { ...env, REQUEST_METHOD: "GET", QUERY_STRING: query } }).stdout.toString("utf8");

const a = mcp(ours), b = mcp(baseline);
assert.equal(a.split("\n").length, calls.length + 3);
assert.equal(a, b, "the legacy MCP replies differ");
let same = 0;
for (const q of queries) {
  assert.equal(cgi(ours, q), cgi(baseline, q), `the CGI reply to ${q} differs`);
  same++;
}
console.log(`${calls.length + 2} legacy MCP replies and ${same} CGI replies the same as the baseline's`);

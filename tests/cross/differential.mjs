// The same questions put to this machine's build and to a cross build run
// through qemu-user, whose answers must be the same bytes:
//   - the engine: tz_offset and tz_resolve_wall around every change of every
//     zone (the table_answers program of each build);
//   - the executable over MCP, in both protocol eras: every zone read just
//     before and at each of its changes (get_time_ago from a fixed now),
//     conversions of wall times in every zone, the catalogue and discovery,
//     and malformed messages;
//   - the executable as a CGI program: every action, bad arguments, the
//     password, the page, and the MCP endpoint's checks;
//   - the one-shot commands, every Windows id of the map among them.
// Prints what was compared and "N passed, N failed".
//
//   node differential.mjs NATIVE_BUILD CROSS_BUILD EMULATOR [ARGS...]
// (the emulator as the cross build's CMAKE_CROSSCOMPILING_EMULATOR names it)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [nativeBuild, crossBuild, qemu, ...qemuArgs] = process.argv.slice(2);
if (!qemu) {
  console.error("usage: node differential.mjs NATIVE_BUILD CROSS_BUILD EMULATOR [ARGS...]");
  process.exit(2);
}
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// Runs a program of each build with the same arguments, environment and input.
function both(program, args, { env = {}, input = "" } = {}) {
  const options = { env: { PATH: "/usr/bin:/bin", ...env }, input, maxBuffer: 1 << 30 };
  const native = spawnSync(path.join(nativeBuild, program), args, options);
  const cross = spawnSync(qemu, [...qemuArgs, path.join(crossBuild, program), ...args], options);
  return [native, cross].map((r) => ({ status: r.status, out: r.stdout, err: r.stderr, error: r.error }));
}

let passed = 0, failed = 0;
function compare(label, runs, count) {
  const [a, b] = runs;
  const same = !a.error && !b.error && a.status === b.status && a.out.equals(b.out) && a.err.equals(b.err);
  if (same) {
    passed++;
    console.log(`same: ${label} (${count}, ${a.out.length} bytes)`);
    return;
  }
  failed++;
  let at = 0;
  while (at < a.out.length && a.out[at] === b.out[at]) at++;
  console.log(`DIFFERENT: ${label}: status ${a.status} and ${b.status}, ${a.error || ""}${b.error || ""}` +
    `first difference at byte ${at}:\n  native: ${a.out.subarray(at, at + 200)}\n  cross:  ${b.out.subarray(at, at + 200)}\n` +
    `  stderr: ${a.err.subarray(0, 200)} | ${b.err.subarray(0, 200)}`);
}

// --- The engine around every change of every zone ---------------------------------
const instants = spawnSync(path.join(nativeBuild, "table_answers"), ["--instants"], { maxBuffer: 1 << 28 });
const instantLines = instants.stdout.toString().trim().split("\n");
compare("engine: tz_offset and tz_resolve_wall around every change of every zone",
  both("table_answers", [], { input: instants.stdout }), `${instantLines.length} zone instants`);

// --- The executable over MCP -----------------------------------------------------------
const NOW = Date.UTC(2040, 0, 1) / 1000;
const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2040-01-01T00:00:00Z" };
const META = { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} };
let id = 0;
const call = (modern, name, args) => JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "tools/call",
  params: { name, arguments: args, ...(modern ? { _meta: META } : {}) } });
const lines = [];
const zones = new Set();
for (const line of instantLines) {
  const [zone, t] = line.split(" ");
  zones.add(zone);
  for (const d of [-1, 0]) {
    const ago = NOW - Number(t) - d;
    if (ago < 0 || ago / 86400 > 365000) continue;
    lines.push(call(lines.length % 2 === 0, "get_time_ago",
      { timezone: zone, days_ago: Math.floor(ago / 86400), seconds_ago: ago % 86400 }));
  }
}
for (const zone of zones)
  for (const time of ["00:30", "02:30", "12:00", "23:59"])
    lines.push(call(lines.length % 2 === 0, "convert_time", { time, source_timezone: zone, target_timezone: "UTC" }));
lines.push(
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "initialize", params: {} }),
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "tools/list" }),
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "tools/list", params: { _meta: META } }),
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "server/discover", params: { _meta: META } }),
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "resources/read", params: { uri: "time://x", _meta: META } }),
  JSON.stringify({ jsonrpc: "2.0", id: ++id, method: "prompts/get", params: { name: "p" } }),
  call(true, "get_current_time", { timezone: "Mars/Olympus" }),
  call(false, "convert_time", { time: "25:00" }),
  call(true, "get_time_ago", { days_ago: -1 }),
  call(false, "nope", {}),
  "not json", "[1]", "{}", '{"id":2.5,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2099-01-01"}}}',
  '{"id":1,"method":"\xff"}', "x".repeat(2_000_000),
);
compare("MCP over stdio, both eras", both("plugin_time", ["--mcp"], { env, input: lines.join("\n") + "\n" }),
  `${lines.length} messages`);

// --- The executable as a CGI program -------------------------------------------------------
const MCP_HEADERS = { PATH_INFO: "/mcp", CONTENT_TYPE: "application/json", HTTP_HOST: "127.0.0.1",
  HTTP_MCP_PROTOCOL_VERSION: "2026-07-28", HTTP_MCP_METHOD: "tools/call", HTTP_MCP_NAME: "convert_time" };
const mcpCall = call(true, "convert_time", { time: "09:00", source_timezone: "America/New_York", target_timezone: "Asia/Kolkata" });
const cgi = [
  ["page", {}, ""], ["current", { QUERY_STRING: "action=current&timezone=Asia%2FTokyo" }, ""],
  ["now", { QUERY_STRING: "action=now" }, ""],
  ["convert, a repeated hour", { QUERY_STRING: "action=convert&time=02:30&source_timezone=Europe%2FBerlin&target_timezone=UTC" }, ""],
  ["ago", { QUERY_STRING: "action=ago&days_ago=400&hours_ago=5" }, ""], ["zones", { QUERY_STRING: "action=zones" }, ""],
  ["tools", { QUERY_STRING: "action=tools" }, ""], ["info", { QUERY_STRING: "action=info" }, ""],
  ["POST body", { REQUEST_METHOD: "POST" }, '{"action":"current","timezone":"Australia/Lord_Howe"}'],
  ["unknown action", { QUERY_STRING: "action=nope" }, ""], ["bad UTF-8", { QUERY_STRING: "action=current&timezone=%ff" }, ""],
  ["body too large", { REQUEST_METHOD: "POST", CONTENT_LENGTH: "1048576" }, ""],
  ["password missing", { VANTO_PASSWORD: "s3cret", QUERY_STRING: "action=info" }, ""],
  ["password given", { VANTO_PASSWORD: "s3cret", QUERY_STRING: "action=info&pwd=s3cret" }, ""],
  ["MCP tools/call", { ...MCP_HEADERS, REQUEST_METHOD: "POST" }, mcpCall],
  ["MCP preflight", { ...MCP_HEADERS, REQUEST_METHOD: "OPTIONS", HTTP_ORIGIN: "http://localhost:6274" }, ""],
  ["MCP foreign origin", { ...MCP_HEADERS, REQUEST_METHOD: "POST", HTTP_ORIGIN: "http://evil.example" }, mcpCall],
  ["MCP GET", { ...MCP_HEADERS, REQUEST_METHOD: "GET" }, ""],
  ["MCP not JSON", { ...MCP_HEADERS, REQUEST_METHOD: "POST" }, "{"],
  ["MCP header mismatch", { ...MCP_HEADERS, REQUEST_METHOD: "POST", HTTP_MCP_NAME: "=?base64?Y29udmVydF90aW1l=!!?=" }, mcpCall],
  ["under /mcp", { ...MCP_HEADERS, REQUEST_METHOD: "POST", PATH_INFO: "/mcp/x" }, mcpCall],
];
for (const [label, vars, body] of cgi) {
  const cgiEnv = { ...env, GATEWAY_INTERFACE: "CGI/1.1", REQUEST_METHOD: "GET", QUERY_STRING: "", ...vars };
  if (body && !vars.CONTENT_LENGTH) cgiEnv.CONTENT_LENGTH = String(Buffer.byteLength(body));
  compare(`CGI: ${label}`, both("plugin_time", [], { env: cgiEnv, input: body }), "one request");
}

// --- One-shot commands --------------------------------------------------------------------
for (const args of [["--version"], ["--meta"], ["--schema"], ["--help"], ["--win-tz"], ["--win-tz", "Nowhere Standard Time"]])
  compare(args.join(" "), both("plugin_time", args, { env }), "one run");
const windowsIds = fs.readFileSync(path.join(root, "tzgen/windows_zones.tsv"), "utf8").split("\n")
  .filter((l) => l && !l.startsWith("#")).map((l) => l.split("\t")[0]);
const winNative = [], winCross = [];
for (const w of windowsIds) {
  const [a, b] = both("plugin_time", ["--win-tz", w], { env });
  winNative.push(`${a.status} ${a.out}`);
  winCross.push(`${b.status} ${b.out}`);
}
compare("--win-tz of every Windows id of the map", [
  { status: 0, out: Buffer.from(winNative.join("")), err: Buffer.alloc(0) },
  { status: 0, out: Buffer.from(winCross.join("")), err: Buffer.alloc(0) }], `${windowsIds.length} ids`);

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

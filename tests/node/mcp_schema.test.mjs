// Every reply of the stateless MCP revision checked against its official JSON
// schema (2026-07-28), over stdio and through the CGI face's /mcp endpoint
// as a web server runs it: results, refusals of the message, refusals of the
// transport, and the malformed requests a strict client must never see
// answered with an id the schema forbids.
//
// The schema is not shipped by any npm package, so it is read from the MCP
// reference copy beside the checkout (../shared/mcp-reference), or from
// PLUGIN_TIME_MCP_SCHEMA, and must be the pinned file; without it the run
// says so and exits with 77, which CTest reports as skipped (the file is run
// by node itself, not node --test, so that its exit status reaches CTest).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import Ajv2020 from "ajv/dist/2020.js";
import addFormats from "ajv-formats";

const here = path.dirname(fileURLToPath(import.meta.url));
const SCHEMA_SHA256 = "ef70b61f99b6d2e5e3b46863822eab08dff6a45bedc7a08914e0e5b133f40203";
const schemaPath = process.env.PLUGIN_TIME_MCP_SCHEMA ||
  path.resolve(here, "../../../shared/mcp-reference/2026-07-28/schema.json");
const exe = process.env.PLUGIN_TIME_EXE;
if (!fs.existsSync(schemaPath)) {
  console.log(`skipped: the MCP 2026-07-28 schema is not at ${schemaPath} (PLUGIN_TIME_MCP_SCHEMA may name it)`);
  process.exit(77);
}

const META = { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} };
const request = (id, method, params = {}) => ({ jsonrpc: "2.0", id, method, params: { ...params, _meta: META } });

// The schema definition a reply must meet: a result by its method, an error
// by its code (the MCP codes as whole responses, JSON-RPC's as the error).
const RESULTS = {
  "server/discover": "DiscoverResultResponse", "tools/list": "ListToolsResultResponse",
  "tools/call": "CallToolResultResponse", "resources/list": "ListResourcesResultResponse",
  "resources/templates/list": "ListResourceTemplatesResultResponse", "prompts/list": "ListPromptsResultResponse",
  "resources/read": "ReadResourceResultResponse",
};
const ERRORS = { "-32700": "ParseError", "-32600": "InvalidRequestError", "-32601": "MethodNotFoundError",
  "-32602": "InvalidParamsError", "-32603": "InternalError" };
const RESPONSE_ERRORS = { "-32020": "HeaderMismatchError", "-32022": "UnsupportedProtocolVersionError" };

function validator() {
  const text = fs.readFileSync(schemaPath);
  assert.equal(crypto.createHash("sha256").update(text).digest("hex"), SCHEMA_SHA256, "the pinned schema");
  const ajv = new Ajv2020({ strict: false, allErrors: true });
  addFormats(ajv);
  ajv.addSchema(JSON.parse(text), "mcp");
  const compiled = new Map();
  const check = (def, value, label) => {
    if (!compiled.has(def)) compiled.set(def, ajv.compile({ $ref: `mcp#/$defs/${def}` }));
    const validate = compiled.get(def);
    assert.ok(validate(value), `${label}: not a valid ${def}: ${ajv.errorsText(validate.errors)}\n${JSON.stringify(value)}`);
  };
  return (reply, method, label) => {
    check("JSONRPCResponse", reply, label);
    if ("result" in reply) return check(RESULTS[method], reply, label);
    const code = String(reply.error.code);
    if (RESPONSE_ERRORS[code]) return check(RESPONSE_ERRORS[code], reply, label);
    check(ERRORS[code] || "Error", reply.error, label);
  };
}

// Modern requests over HTTP: [label, body text, extra CGI variables, method].
const good = [
  ["discover", request(1, "server/discover")],
  ["tools/list", request(2, "tools/list")],
  ["tools/call", request(3, "tools/call", { name: "get_current_time", arguments: { timezone: "Asia/Tokyo" } })],
  ["tools/call, tool error", request(4, "tools/call", { name: "get_time_ago", arguments: { days_ago: -1 } })],
  ["resources/list", request(5, "resources/list")],
  ["resources/templates/list", request(6, "resources/templates/list")],
  ["prompts/list", request(7, "prompts/list")],
  ["unknown tool", request(8, "tools/call", { name: "nope" })],
  ["arguments not an object", request(9, "tools/call", { name: "get_time_ago", arguments: 5 })],
  ["resources/read", request(10, "resources/read", { uri: "time://utc" })],
  ["prompts/get", request(11, "prompts/get", { name: "p" })],
  ["method not found", request(12, "ping")],
  ["initialize, removed", request(13, "initialize")],
].map(([label, body]) => [label, JSON.stringify(body), {}, body.method]);

// The same from a client that declares MCP Apps: the view's resource, the
// tools' links to it and the extension in the capabilities.
const VIEW = "ui://plugin_time/world-time.html";
const APPS_META = { ...META, "io.modelcontextprotocol/clientCapabilities": {
  extensions: { "io.modelcontextprotocol/ui": { mimeTypes: ["text/html;profile=mcp-app"] } } } };
const apps = (id, method, params = {}) => ({ jsonrpc: "2.0", id, method, params: { ...params, _meta: APPS_META } });
good.push(...[
  ["MCP Apps: discover", apps(21, "server/discover")],
  ["MCP Apps: tools/list", apps(22, "tools/list")],
  ["MCP Apps: resources/list", apps(23, "resources/list")],
  ["MCP Apps: resources/read of the view", apps(24, "resources/read", { uri: VIEW }), { HTTP_MCP_NAME: VIEW }],
].map(([label, body, extra = {}]) => [label, JSON.stringify(body), extra, body.method]));

const bad = [
  ["batch", JSON.stringify([request(1, "tools/list")])],
  ["not JSON", "{"],
  ["empty body", ""],
  ["invalid UTF-8", Buffer.from('{"jsonrpc":"2.0","id":1,"method":"\xff"}', "latin1")],
  ["object id, unsupported version",
   JSON.stringify({ jsonrpc: "2.0", id: { a: 1 }, method: "tools/list", params: { _meta: { "io.modelcontextprotocol/protocolVersion": "2099-01-01" } } })],
  ["fractional id", JSON.stringify({ ...request(1, "tools/list"), id: 2.5 })],
  ["null id", JSON.stringify({ ...request(1, "tools/list"), id: null })],
  ["jsonrpc 1.0", JSON.stringify({ ...request(1, "tools/list"), jsonrpc: "1.0" })],
  ["jsonrpc missing", JSON.stringify({ id: 1, method: "tools/list", params: { _meta: META } })],
  ["method missing", JSON.stringify({ jsonrpc: "2.0", id: 1, params: { _meta: META } })],
  ["unsupported version",
   JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list", params: { _meta: { ...META, "io.modelcontextprotocol/protocolVersion": "2099-01-01" } } }),
   { HTTP_MCP_PROTOCOL_VERSION: "2099-01-01" }],
  ["capabilities missing",
   JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list", params: { _meta: { "io.modelcontextprotocol/protocolVersion": "2026-07-28" } } })],
  ["method header differs", JSON.stringify(request(1, "tools/list")), { HTTP_MCP_METHOD: "prompts/list" }],
  ["Base64 name read strictly", JSON.stringify(request(1, "tools/call", { name: "convert_time" })),
   { HTTP_MCP_NAME: "=?base64?Y29udmVydF90aW1l=!!junk?=" }],
  ["a foreign origin", JSON.stringify(request(1, "tools/list")), { HTTP_ORIGIN: "http://evil.example" }],
  ["two origins", JSON.stringify(request(1, "tools/list")), { HTTP_ORIGIN: "http://localhost, http://evil.example" }],
  ["GET", "", { REQUEST_METHOD: "GET" }],
  ["text body", JSON.stringify(request(1, "tools/list")), { CONTENT_TYPE: "text/plain" }],
  ["too large", "", { CONTENT_LENGTH: "1048576" }],
  ["a path under /mcp", JSON.stringify(request(1, "tools/list")), { PATH_INFO: "/mcp/x" }],
].map(([label, body, extra = {}]) => [label, body, extra, null]);

// One POST through the CGI face as a web server runs it; the reply's body.
function post(body, extra, method) {
  const text = Buffer.from(body);
  let name = "";
  try { name = JSON.parse(text).params?.name || ""; } catch {}
  const env = {
    TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z", GATEWAY_INTERFACE: "CGI/1.1", REQUEST_METHOD: "POST",
    PATH_INFO: "/mcp", CONTENT_TYPE: "application/json", CONTENT_LENGTH: String(text.length), HTTP_HOST: "127.0.0.1:8080",
    HTTP_MCP_PROTOCOL_VERSION: "2026-07-28", HTTP_MCP_METHOD: method || "tools/list", HTTP_MCP_NAME: name, ...extra,
  };
  const r = spawnSync(exe, [], { env, input: text });
  assert.equal(r.status, 0);
  const out = r.stdout.toString("utf8");
  const at = out.indexOf("\r\n\r\n");
  return out.slice(at + 4);
}

test("every modern reply through /mcp meets the schema", () => {
  assert.ok(exe, "PLUGIN_TIME_EXE names the executable");
  const valid = validator();
  for (const [label, body, extra, method] of [...good, ...bad]) {
    const reply = post(body, extra, method);
    valid(JSON.parse(reply), method, label);
  }
});

test("every modern reply over stdio meets the schema", () => {
  assert.ok(exe, "PLUGIN_TIME_EXE names the executable");
  const valid = validator();
  // Over stdio only the body tells the era: the requests whose _meta names a
  // revision other than the legacy one.
  const lines = [...good, ...bad.filter(([label]) => /id|jsonrpc|method missing|version|capabilities/.test(label))];
  const r = spawnSync(exe, ["--mcp"], { env: { TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z" },
    input: lines.map(([, body]) => body).join("\n") + "\n" });
  const replies = r.stdout.toString("utf8").trimEnd().split("\n");
  assert.equal(replies.length, lines.length);
  lines.forEach(([label, , , method], i) => valid(JSON.parse(replies[i]), method, label));
});

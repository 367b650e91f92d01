// Every tool result of the 2026-07-28 era checked against the tool's own
// outputSchema from tools/list, with ajv (JSON Schema 2020-12): the calls of
// tests/fixtures/people_calls.json (names, offsets, times, dates and spans as
// people write them, and the refusals), over stdio and through the /mcp
// endpoint as a web server runs it. A success's text block is its
// structuredContent as JSON; a refusal carries a message and no result.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import Ajv2020 from "ajv/dist/2020.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const exe = process.env.PLUGIN_TIME_EXE;
const calls = JSON.parse(fs.readFileSync(path.join(here, "../fixtures/people_calls.json"), "utf8"));
const env = { TZ: "UTC", KD_TIME_NOW: "2026-12-13T12:00:00Z" };
const META = { "io.modelcontextprotocol/protocolVersion": "2026-07-28", "io.modelcontextprotocol/clientCapabilities": {} };
const request = (id, method, params = {}) => ({ jsonrpc: "2.0", id, method, params: { ...params, _meta: META } });

const overStdio = (messages) => {
  const r = spawnSync(exe, ["--mcp"], { env, input: messages.map((m) => JSON.stringify(m)).join("\n") + "\n" });
  return r.stdout.toString("utf8").trimEnd().split("\n").map((line) => JSON.parse(line));
};
const overHttp = (messages) => messages.map((m) => {
  const body = Buffer.from(JSON.stringify(m));
  const r = spawnSync(exe, [], { input: body, env: { ...env, GATEWAY_INTERFACE: "CGI/1.1", REQUEST_METHOD: "POST",
    PATH_INFO: "/mcp", CONTENT_TYPE: "application/json", CONTENT_LENGTH: String(body.length), HTTP_HOST: "localhost",
    HTTP_MCP_PROTOCOL_VERSION: "2026-07-28", HTTP_MCP_METHOD: m.method, HTTP_MCP_NAME: m.params.name || "" } });
  const out = r.stdout.toString("utf8");
  return JSON.parse(out.slice(out.indexOf("\r\n\r\n") + 4));
});

for (const [label, send] of [["stdio", overStdio], ["/mcp", overHttp]]) {
  test(`every tool result over ${label} meets its outputSchema`, () => {
    assert.ok(exe, "PLUGIN_TIME_EXE names the executable");
    const [list] = send([request(0, "tools/list")]);
    const ajv = new Ajv2020({ strict: true, allErrors: true });
    const validators = new Map(list.result.tools.map((t) => [t.name, ajv.compile(t.outputSchema)]));
    const replies = send(calls.map(([name, args], i) => request(i + 1, "tools/call", { name, arguments: args })));
    let results = 0;
    replies.forEach((reply, i) => {
      const [name, args] = calls[i];
      const what = `${name} ${JSON.stringify(args)}`;
      const r = reply.result;
      assert.ok(r, `${what}: ${JSON.stringify(reply)}`);
      assert.equal(r.content[0].type, "text", what);
      if (r.isError) {
        assert.ok(r.content[0].text.length > 0, what);
        assert.equal(r.structuredContent, undefined, what);
        return;
      }
      results++;
      const valid = validators.get(name);
      assert.ok(valid(r.structuredContent), `${what}: ${ajv.errorsText(valid.errors)}\n${JSON.stringify(r.structuredContent)}`);
      assert.deepEqual(JSON.parse(r.content[0].text), r.structuredContent, what);
    });
    assert.ok(results >= 20, `${results} results`);
  });
}

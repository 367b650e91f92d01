// plugin_time --mcp driven by the MCP TypeScript SDK's own client and stdio
// transport: the handshake, the tool list, and every tool with good and bad
// arguments. The SDK validates each reply against its schemas.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { VERSION } from "./program_facts.mjs";

const exe = process.env.PLUGIN_TIME_EXE;
let client;

before(async () => {
  assert.ok(exe, "PLUGIN_TIME_EXE names the executable");
  const transport = new StdioClientTransport({
    command: exe,
    args: ["--mcp"],
    env: { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" },
    stderr: "pipe",
  });
  client = new Client({ name: "plugin-time-test", version: "1.0.0" });
  await client.connect(transport);
});

after(async () => client?.close());

test("handshake: server identity, protocol and instructions", () => {
  assert.deepEqual(client.getServerVersion(), { name: "time-server", version: VERSION });
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
  assert.match(client.getInstructions(), /local timezone is Europe\/Berlin\.$/);
});

test("ping and the empty lists", async () => {
  assert.deepEqual(await client.ping(), {});
  assert.deepEqual((await client.listResources()).resources, []);
  assert.deepEqual((await client.listResourceTemplates()).resourceTemplates, []);
  assert.deepEqual((await client.listPrompts()).prompts, []);
});

test("tools/list announces the three tools", async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), ["get_current_time", "convert_time", "get_time_ago"]);
  const convert = tools[1];
  assert.deepEqual(convert.inputSchema.required, ["time"]);
  assert.equal(convert.inputSchema.properties.source_timezone.default, "Europe/Berlin");
  assert.equal(tools[2].inputSchema.properties.days_ago.minimum, 0);
  for (const t of tools) {
    assert.equal(t.annotations?.readOnlyHint, true, `${t.name} is read-only where the schema puts it`);
    assert.equal(t.annotations?.openWorldHint, false, t.name);
  }
});

test("get_current_time", async () => {
  const r = await client.callTool({ name: "get_current_time", arguments: { timezone: "Asia/Tokyo" } });
  assert.equal(r.isError, false);
  assert.deepEqual(r.structuredContent, {
    timezone: "Asia/Tokyo", datetime: "2025-10-26T09:00:00+09:00", day_of_week: "Sunday",
    is_dst: false, utc_offset: "+09:00", abbreviation: "JST",
  });
  assert.deepEqual(JSON.parse(r.content[0].text), r.structuredContent);
  const local = await client.callTool({ name: "get_current_time", arguments: {} });
  assert.equal(local.structuredContent.timezone, "Europe/Berlin");
  assert.equal(local.structuredContent.abbreviation, "CEST");
});

test("convert_time: a repeated wall time and a malformed one", async () => {
  const r = await client.callTool({
    name: "convert_time",
    arguments: { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "UTC" },
  });
  assert.equal(r.isError, false);
  assert.equal(r.structuredContent.source.datetime, "2025-10-26T02:30:00+02:00");
  assert.equal(r.structuredContent.later_occurrence.source.datetime, "2025-10-26T02:30:00+01:00");
  assert.equal(r.structuredContent.time_difference, "-2.0h");
  const bad = await client.callTool({ name: "convert_time", arguments: { time: "9:30" } });
  assert.equal(bad.isError, true);
  assert.equal(bad.content[0].text, "Invalid time format. Expected HH:MM [24-hour format]");
  assert.equal(bad.structuredContent, undefined);
});

test("get_time_ago: good and bad counts", async () => {
  const r = await client.callTool({ name: "get_time_ago", arguments: { timezone: "UTC", days_ago: 1, hours_ago: "2" } });
  assert.equal(r.structuredContent.datetime, "2025-10-24T22:00:00+00:00");
  const bad = await client.callTool({ name: "get_time_ago", arguments: { days_ago: 400000 } });
  assert.equal(bad.isError, true);
  assert.equal(bad.content[0].text, "days_ago must be between 0 and 365000");
  const zone = await client.callTool({ name: "get_time_ago", arguments: { timezone: "Mars/Olympus" } });
  assert.equal(zone.content[0].text, "Invalid timezone: No time zone found with key Mars/Olympus");
});

test("arguments that are not an object are refused, not answered with defaults", async () => {
  await assert.rejects(client.callTool({ name: "get_time_ago", arguments: "days_ago=5" }), (e) => {
    assert.equal(e.code, -32602);
    assert.match(e.message, /Invalid params: arguments must be an object/);
    return true;
  });
});

test("an unknown tool is a JSON-RPC error the SDK raises", async () => {
  await assert.rejects(client.callTool({ name: "nope", arguments: {} }), (e) => {
    assert.equal(e.code, -32602);
    assert.match(e.message, /Unknown tool: nope/);
    return true;
  });
});

// plugin_time --mcp driven by the MCP TypeScript client 2.x over stdio in its
// three version-negotiation modes: the legacy handshake, the automatic probe
// (which must end modern), and a pin to the stateless revision. In each, the
// tool list and every tool with good and bad arguments; the client checks each
// reply against its own schemas.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/client";
import { StdioClientTransport } from "@modelcontextprotocol/client/stdio";
import { VERSION } from "./program_facts.mjs";

const exe = process.env.PLUGIN_TIME_EXE;
const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" };

async function connect(mode) {
  assert.ok(exe, "PLUGIN_TIME_EXE names the executable");
  const client = new Client({ name: "plugin-time-test", version: "1.0.0" }, { versionNegotiation: { mode } });
  await client.connect(new StdioClientTransport({ command: exe, args: ["--mcp"], env, stderr: "pipe" }));
  return client;
}

// Each tool with a good and a bad call. The 2026-07-28 era takes names and
// times as people write them, so its bad calls and their errors differ, and
// it has a fourth tool.
const calls = [
  {
    name: "get_current_time",
    good: { timezone: "Asia/Tokyo" },
    check: (s) => assert.equal(s.datetime, "2025-10-26T09:00:00+09:00"),
    bad: { timezone: "Mars/Olympus" },
    error: "Invalid timezone: No time zone found with key Mars/Olympus",
    modernError: /^Unknown timezone 'Mars\/Olympus'\..* Name a zone as Region\/City/,
  },
  {
    name: "convert_time",
    good: { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "UTC" },
    check: (s) => assert.equal(s.later_occurrence.source.datetime, "2025-10-26T02:30:00+01:00"),
    bad: { time: "9:30" },
    error: "Invalid time format. Expected HH:MM [24-hour format]",
    modernBad: { time: "25:00" },
    modernError: /^Invalid time '25:00': write it as H:MM, HH:MM, HH:MM:SS, or a 12-hour time/,
  },
  {
    name: "get_time_ago",
    good: { timezone: "UTC", days_ago: 1 },
    check: (s) => assert.equal(s.datetime, "2025-10-25T00:00:00+00:00"),
    bad: { days_ago: 400000 },
    error: "days_ago must be between 0 and 365000",
    modernError: /^days_ago must be between 0 and 365000$/,
  },
  {
    name: "get_time_span",
    modernOnly: true,
    good: { from: "2025-10-25T00:00:00Z", timezone: "UTC" },
    check: (s) => assert.deepEqual([s.total_seconds, s.span.days], [86400, 1]),
    bad: { from: "yesterday" },
    modernError: /^Invalid from 'yesterday': write an ISO 8601 date-time/,
  },
];

for (const [label, mode, version] of [
  ["legacy", "legacy", "2025-06-18"],
  ["auto", "auto", "2026-07-28"],
  ["pinned", { pin: "2026-07-28" }, "2026-07-28"],
]) {
  test(`${label}: negotiates ${version}, lists and calls every tool`, async () => {
    const client = await connect(mode);
    try {
      assert.equal(client.getNegotiatedProtocolVersion(), version);
      assert.deepEqual(client.getServerVersion(), { name: "time-server", version: VERSION });
      assert.match(client.getInstructions(), /local timezone is Europe\/Berlin\.$/);
      if (version === "2026-07-28") {
        const discover = client.getDiscoverResult();
        assert.deepEqual(discover.supportedVersions, ["2026-07-28", "2025-06-18"]);
        assert.deepEqual(discover.capabilities, { tools: {}, resources: {}, prompts: {} });
      }
      const modern = version === "2026-07-28";
      const eraCalls = calls.filter((c) => modern || !c.modernOnly);
      const { tools } = await client.listTools();
      assert.deepEqual(tools.map((t) => t.name), eraCalls.map((c) => c.name));
      for (const t of tools) assert.deepEqual(t.annotations, { readOnlyHint: true, openWorldHint: false }, t.name);
      for (const c of eraCalls) {
        const good = await client.callTool({ name: c.name, arguments: c.good });
        assert.equal(good.isError, false, c.name);
        c.check(good.structuredContent);
        const bad = await client.callTool({ name: c.name, arguments: modern ? (c.modernBad ?? c.bad) : c.bad });
        assert.equal(bad.isError, true, c.name);
        if (modern) assert.match(bad.content[0].text, c.modernError);
        else assert.equal(bad.content[0].text, c.error);
      }
      await assert.rejects(client.callTool({ name: "nope", arguments: {} }), (e) => e.code === -32602);
    } finally {
      await client.close();
    }
  });
}

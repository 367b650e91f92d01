// Starts an unpacked MCP Bundle the way a desktop host does: the manifest's
// mcp_config (with the platform's override laid over it and ${__dirname}
// replaced by the bundle's folder, and the user's settings filled in by the
// mcpb package's own code) is run by the MCP SDK's client, which then checks
// the handshake, the tool list against the manifest, and calls each tool
// once; with the default zone set in the settings, a call without a zone
// answers in it. On Linux (natively) also: the setting left empty gives the
// computer's zone, and zones the program does not know are refused.
//
//   node mcpb_bundle.mjs BUNDLE_DIR [--platform linux|win32] [--wine WINE64]
//                        [--arch aarch64 --qemu QEMU]
//
// --wine: the command (a Windows .exe) is run under Wine, in the prefix that
// WINEPREFIX names. --arch with --qemu: the executable the Linux launcher
// runs on that processor (server/linux-ARCH/plugin_time) is run through
// qemu-user, as an arm64 machine runs it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { getMcpConfigForManifest } from "@anthropic-ai/mcpb";
import { spawnSync } from "node:child_process";

const [dir, ...rest] = process.argv.slice(2);
const option = (name) => {
  const i = rest.indexOf(name);
  return i >= 0 ? rest[i + 1] : undefined;
};
const platform = option("--platform") ?? "linux";
const wine = option("--wine");
const arch = option("--arch");
const qemu = option("--qemu");

const manifest = JSON.parse(readFileSync(path.join(dir, "manifest.json"), "utf8"));
assert.ok(manifest.compatibility.platforms.includes(platform), `the bundle is for ${platform}`);
const base = manifest.server.mcp_config;
const { platform_overrides: overrides, ...plain } = base;
const forPlatform = { ...plain, ...(overrides?.[platform] ?? {}) };

// A host that renders MCP Apps: the bundle's view must be the server's.
const apps = manifest._meta["io.modelcontextprotocol/ui"];

// The command a host runs for the user's settings: the mcpb package's own
// substitution of ${__dirname} and ${user_config.*} (given the platform's
// configuration, as it picks it by the host's platform).
async function launch(userConfig) {
  const config = await getMcpConfigForManifest({
    manifest: { ...manifest, server: { ...manifest.server, mcp_config: forPlatform } },
    extensionPath: path.resolve(dir), systemDirs: {}, userConfig, pathSeparator: path.sep,
  });
  let { command, args = [] } = config;
  if (wine) [command, args] = [wine, [command, ...args]];
  if (qemu) [command, args] = [qemu, [path.join(path.dirname(command), `linux-${arch}`, "plugin_time"), ...args]];
  const transport = new StdioClientTransport({
    command, args, stderr: "pipe",
    env: { KD_TIME_NOW: "2026-07-01T12:00:00Z", ...(config.env ?? {}),
           ...(wine ? { WINEPREFIX: process.env.WINEPREFIX, WINEDEBUG: "-all", HOME: process.env.HOME, USER: process.env.USER } : {}) },
  });
  let stderr = "";
  transport.stderr?.on("data", (d) => (stderr += d));
  const client = new Client({ name: "plugin-time-bundle-check", version: "1.0.0" },
    { capabilities: { extensions: { "io.modelcontextprotocol/ui": { mimeTypes: [apps.mimeType] } } } });
  try {
    await client.connect(transport);
  } catch (e) {
    return { refused: stderr || String(e), command, args };
  }
  return { client, command, args };
}

// The default zone (user_config.default_timezone, passed as TZ) is the zone a
// call without one answers in.
const zoneOf = async (client) =>
  (await client.callTool({ name: "get_current_time", arguments: {} })).structuredContent;

const { client, command, args } = await launch({ default_timezone: "Asia/Tokyo" });
assert.ok(client, "the bundle starts with a default zone set");
assert.equal(client.getServerVersion().name, "time-server");
assert.equal(client.getServerVersion().version, manifest.version);
const tokyo = await zoneOf(client);
assert.equal(tokyo.timezone, "Asia/Tokyo");
assert.equal(tokyo.datetime, "2026-07-01T21:00:00+09:00");

// The manifest promises what the server lists.
const { tools } = await client.listTools();
assert.deepEqual(tools.map((t) => ({ name: t.name, description: t.description })), manifest.tools);

const { resources } = await client.listResources();
assert.deepEqual(resources.map((r) => [r.uri, r.mimeType]), [[apps.resourceUri, apps.mimeType]]);
assert.deepEqual(tools.filter((t) => t._meta?.ui?.resourceUri === apps.resourceUri).map((t) => t.name).sort(), [...apps.tools].sort());

const calls = {
  get_current_time: [{ timezone: "Asia/Tokyo" }, (r) => r.datetime === "2026-07-01T21:00:00+09:00"],
  convert_time: [{ time: "09:00", source_timezone: "America/New_York", target_timezone: "Asia/Kolkata" },
                 (r) => r.target.datetime === "2026-07-01T18:30:00+05:30"],
  get_time_ago: [{ timezone: "UTC", days_ago: 1 }, (r) => r.datetime === "2026-06-30T12:00:00+00:00"],
};
for (const { name } of tools) {
  const [args_, check] = calls[name];
  const r = await client.callTool({ name, arguments: args_ });
  assert.equal(r.isError, false, name);
  assert.ok(check(r.structuredContent), `${name}: ${JSON.stringify(r.structuredContent)}`);
}
await client.close();

// Left at its default (empty), the setting leaves the computer's zone: the
// same as the executable names with no TZ at all.
if (!wine && !qemu) {
  const unset = await launch({});
  assert.ok(unset.client, `the bundle starts without a default zone: ${unset.refused}`);
  const exe = path.join(path.resolve(dir), "server", "linux-x86_64", "plugin_time");
  const env = { ...process.env };
  delete env.TZ;
  const own = spawnSync(exe, ["--help"], { env, encoding: "utf8" }).stdout.match(/local is (.*)/)[1];
  assert.equal((await zoneOf(unset.client)).timezone, own);
  await unset.client.close();

  // A name the executable does not know is refused by the Linux launcher,
  // saying which and what to do.
  for (const bad of ["Mars/Olympus", "europe/berlin", "EST5EDT,M3.2.0,M11.1.0"]) {
    const r = await launch({ default_timezone: bad });
    if (r.client) await r.client.close();
    assert.ok(r.refused, `${bad}: refused`);
    assert.ok(r.refused.includes(`default time zone "${bad}"`) && r.refused.includes("not a zone plugin_time knows"),
              `${bad}: ${r.refused}`);
  }
}
console.log(`mcpb_bundle: ${platform}${wine ? " under Wine" : ""}${qemu ? ` on ${arch} under qemu` : ""}: ${command} ${args.join(" ")} answers all three tools, in the default zone set${wine || qemu ? "" : "; unset it is the computer's, and unknown names are refused"}`);
process.exit(0);  // Wine's helper processes may still hold the child's pipes

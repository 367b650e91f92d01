// Starts an unpacked MCP Bundle the way a desktop host does: the manifest's
// mcp_config (with the platform's override laid over it and ${__dirname}
// replaced by the bundle's folder) is run by the MCP SDK's client, which
// then checks the handshake, the tool list against the manifest, and calls
// each tool once.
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
const config = { ...base, ...(base.platform_overrides?.[platform] ?? {}) };
const here = (text) => text.replaceAll("${__dirname}", path.resolve(dir));
let command = here(config.command);
let args = (config.args ?? []).map(here);
if (wine) [command, args] = [wine, [command, ...args]];
if (qemu) [command, args] = [qemu, [path.join(path.dirname(command), `linux-${arch}`, "plugin_time"), ...args]];

// A host that renders MCP Apps: the bundle's view must be the server's.
const apps = manifest._meta["io.modelcontextprotocol/ui"];
const client = new Client({ name: "plugin-time-bundle-check", version: "1.0.0" },
  { capabilities: { extensions: { "io.modelcontextprotocol/ui": { mimeTypes: [apps.mimeType] } } } });
await client.connect(new StdioClientTransport({
  command, args, stderr: "ignore",
  env: { ...(config.env ?? {}), TZ: "UTC", KD_TIME_NOW: "2026-07-01T12:00:00Z",
         ...(wine ? { WINEPREFIX: process.env.WINEPREFIX, WINEDEBUG: "-all", HOME: process.env.HOME, USER: process.env.USER } : {}) },
}));
assert.equal(client.getServerVersion().name, "time-server");
assert.equal(client.getServerVersion().version, manifest.version);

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
console.log(`mcpb_bundle: ${platform}${wine ? " under Wine" : ""}${qemu ? ` on ${arch} under qemu` : ""}: ${command} ${args.join(" ")} answers all three tools`);
process.exit(0);  // Wine's helper processes may still hold the child's pipes

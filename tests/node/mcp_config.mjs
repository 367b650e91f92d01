// Runs an MCP client configuration the way a user pastes it: the server named
// "time" is started from its command and args by the MCP SDK's client, which
// then lists the tools and calls get_current_time.
//
//   node mcp_config.mjs CONFIG.json [--root DIR] [--same-as README.md] [--wine WINE64]
//
// --root DIR: the command's absolute path is taken below DIR (a package
// installed into a throw-away root). --same-as: the file's first ```json block
// must be this very configuration, so that the README shows what ships.
// --wine: the command is a Windows path, run as written by Wine in the prefix
// WINEPREFIX names.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [configPath, ...rest] = process.argv.slice(2);
const option = (name) => {
  const i = rest.indexOf(name);
  return i >= 0 ? rest[i + 1] : undefined;
};
const config = JSON.parse(readFileSync(configPath, "utf8"));
const readme = option("--same-as");
if (readme) {
  const block = readFileSync(readme, "utf8").match(/```json\n([\s\S]*?)```/);
  assert.ok(block, `${readme} has a json block`);
  assert.deepEqual(JSON.parse(block[1]), config, `${readme} shows ${configPath}`);
}
const server = config.mcpServers.time;
const wine = option("--wine");
const command = wine ?? (option("--root") ?? "") + server.command;
const args = wine ? [server.command, ...server.args] : server.args;
const env = wine ? { TZ: "UTC", WINEPREFIX: process.env.WINEPREFIX, WINEDEBUG: "-all", HOME: process.env.HOME, USER: process.env.USER }
                 : { TZ: "UTC" };
const client = new Client({ name: "plugin-time-config-check", version: "1.0.0" });
await client.connect(new StdioClientTransport({ command, args, env }));
const { tools } = await client.listTools();
assert.deepEqual(tools.map((t) => t.name), ["get_current_time", "convert_time", "get_time_ago"]);
const result = await client.callTool({ name: "get_current_time", arguments: { timezone: "America/Edmonton" } });
assert.equal(result.isError, false);
assert.equal(result.structuredContent.utc_offset, "-06:00");
await client.close();
console.log(`mcp_config: ${command} ${args.join(" ")} answers as configured`);
process.exit(0);  // Wine's helper processes may still hold the child's pipes

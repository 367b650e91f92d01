// The two ways of giving the World time view its host bridge, measured: the
// view as the server serves it (its own small bridge inline), and the
// extension's own App library (@modelcontextprotocol/ext-apps, as pinned)
// bundled for a view with esbuild (pinned), minified, with fixed options.
//   (cd tests/node && PLUGIN_TIME_EXE=../../build/plugin_time node app_sizes.mjs)
import path from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";
import { MODERN, StdioLink } from "./app_host.mjs";

const exe = process.env.PLUGIN_TIME_EXE || path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../build/plugin_time");
const link = await new StdioLink(exe, { TZ: "UTC" }, MODERN, true).open();
const { contents } = await link.request("resources/read", { uri: "ui://plugin_time/world-time.html" });
await link.close();
const view = Buffer.byteLength(contents[0].text);
const script = /<script>([\s\S]*)<\/script>/.exec(contents[0].text)[1];

// What a view needs of App: the handshake, the tool's result, calls to the server.
const app = await build({
  stdin: {
    contents: `import { App } from "@modelcontextprotocol/ext-apps";
const app = new App({ name: "world-time", version: "1" }, {});
app.ontoolresult = (r) => document.body.dataset.result = JSON.stringify(r);
app.onhostcontextchanged = (c) => document.body.dataset.theme = c.theme;
app.connect().then(() => app.callServerTool({ name: "get_current_time", arguments: {} }));`,
    resolveDir: process.cwd(), loader: "js",
  },
  bundle: true, minify: true, format: "iife", platform: "browser", target: "es2020", write: false, logLevel: "silent",
});
const appBytes = app.outputFiles[0].contents.length;
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;
console.log(`the view as served, its own bridge inline: ${kb(view)} (its script ${kb(Buffer.byteLength(script))}, unminified)`);
console.log(`the extension's App library bundled and minified: ${kb(appBytes)}, before any of the view`);

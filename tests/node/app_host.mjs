// A host of MCP Apps for the tests: the real server behind a small MCP
// client (plugin_time --mcp over stdio, or /mcp of the local web host), and
// in Chromium a test page whose host side is the extension's own AppBridge,
// with the view in a sandboxed iframe of another origin under the security
// policy a host applies when the resource declares no domains.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { build } from "esbuild";

export const EXTENSION = "io.modelcontextprotocol/ui";
export const MIME = "text/html;profile=mcp-app";
export const MODERN = "2026-07-28";
export const LEGACY = "2025-06-18";
export const APPS_CAPABILITIES = { extensions: { [EXTENSION]: { mimeTypes: [MIME] } } };
// What a host applies to a view whose resource lists no domains.
export const VIEW_CSP = "default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data:; media-src 'self' data:; connect-src 'none'";

// One MCP client's requests to the real server, in one era, declaring the
// extension or not. A legacy link initializes first (the declaration then
// stands for the session); a modern one sends it with every request.
class Link {
  constructor(era, apps) {
    this.era = era;
    this.capabilities = apps ? APPS_CAPABILITIES : {};
    this.nextId = 1;
  }
  params(params = {}) {
    if (this.era !== MODERN) return params;
    const meta = { "io.modelcontextprotocol/protocolVersion": MODERN, "io.modelcontextprotocol/clientCapabilities": this.capabilities };
    return { ...params, _meta: { ...(params._meta || {}), ...meta } };
  }
  async open() {
    if (this.era === LEGACY)
      this.initialize = await this.request("initialize",
        { protocolVersion: LEGACY, capabilities: this.capabilities, clientInfo: { name: "apps-test-host", version: "1.0.0" } });
    return this;
  }
  // The result, or a thrown Error carrying the JSON-RPC error's code.
  async request(method, params) {
    const reply = await this.send({ jsonrpc: "2.0", id: this.nextId++, method, params: this.params(params) });
    if (reply.error) throw Object.assign(new Error(reply.error.message), { code: reply.error.code, data: reply.error.data });
    return reply.result;
  }
}

export class StdioLink extends Link {
  constructor(exe, env, era, apps) {
    super(era, apps);
    this.child = spawn(exe, ["--mcp"], { env, stdio: ["pipe", "pipe", "inherit"] });
    this.waiting = new Map();
    let rest = "";
    this.child.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        const reply = JSON.parse(line);
        this.waiting.get(reply.id)?.(reply);
        this.waiting.delete(reply.id);
      }
    });
  }
  send(message) {
    return new Promise((resolve) => {
      this.waiting.set(message.id, resolve);
      this.child.stdin.write(JSON.stringify(message) + "\n");
    });
  }
  async close() {
    this.child.stdin.end();
    if (this.child.exitCode === null) await new Promise((r) => this.child.on("exit", r));
  }
}

export class HttpLink extends Link {
  constructor(base, era, apps) {
    super(era, apps);
    this.url = `${base}/plugin_time/mcp`;
  }
  async send(message) {
    const headers = { "Content-Type": "application/json", Accept: "application/json, text/event-stream" };
    if (this.era === MODERN) {
      headers["MCP-Protocol-Version"] = MODERN;
      headers["Mcp-Method"] = message.method;
      const name = message.method === "resources/read" ? message.params.uri : message.params?.name;
      if (name !== undefined) headers["Mcp-Name"] = name;
    } else if (message.method !== "initialize") {
      headers["MCP-Protocol-Version"] = LEGACY;
    }
    const r = await fetch(this.url, { method: "POST", headers, body: JSON.stringify(message) });
    return r.json();
  }
  async close() {}
}

// The extension's host side, bundled for the test page with fixed options.
let bridgeScript;
export async function bridgeBundle() {
  if (!bridgeScript) {
    const entry = createRequire(import.meta.url).resolve("@modelcontextprotocol/ext-apps/app-bridge");
    const out = await build({
      stdin: { contents: `export { AppBridge, PostMessageTransport } from ${JSON.stringify(entry)};`, resolveDir: process.cwd(), loader: "js" },
      bundle: true, format: "iife", globalName: "ExtApps", platform: "browser", target: "es2022", write: false, logLevel: "silent",
    });
    bridgeScript = out.outputFiles[0].text;
  }
  return bridgeScript;
}

const HOST_ORIGIN = "http://host.apps.test";
const VIEW_ORIGIN = "http://view.apps.test";

// The test page: start(options) puts the view in a sandboxed iframe and
// connects an AppBridge to it whose server calls go to serverCall (exposed
// by the test, answered by the real server). Everything the bridge hears
// from the view is kept on window.seen.
const HOST_PAGE = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Test host</title>
<script src="/bridge.js"></script></head><body><main><h1>Test host</h1></main>
<script>
window.seen = { initialized: false, sizes: [], calls: [], errors: [] };
window.start = async function (options) {
  const { AppBridge, PostMessageTransport } = ExtApps;
  const iframe = document.createElement("iframe");
  iframe.setAttribute("sandbox", "allow-scripts");
  iframe.title = "World time";
  iframe.style.cssText = "width:" + (options.width || 720) + "px;height:200px;border:1px solid #888";
  document.querySelector("main").appendChild(iframe);
  const bridge = new AppBridge(null, { name: "apps-test-host", version: "1.0.0" },
    { serverTools: {}, serverResources: {} }, { hostContext: options.hostContext });
  bridge.oninitialized = () => { seen.initialized = true; };
  bridge.onsizechange = (size) => { seen.sizes.push(size); if (size.height) iframe.style.height = size.height + "px"; };
  bridge.oncalltool = async (params) => { seen.calls.push(params); return serverCall("tools/call", params); };
  bridge.onerror = (e) => seen.errors.push(String(e));
  await bridge.connect(new PostMessageTransport(iframe.contentWindow, iframe.contentWindow));
  window.bridge = bridge;
  window.view = iframe.contentWindow;
  iframe.src = "${VIEW_ORIGIN}/view.html";
};
</script></body></html>`;

// A page of the browser with the test host on it. The view is html, the
// text the server's resources/read gave; the server's answers come from
// link. The view frame's script errors and policy violations are recorded.
export async function openHost(browser, { html, link, viewport }) {
  const context = await browser.newContext({ viewport: viewport || { width: 800, height: 900 } });
  const bridge = await bridgeBundle();
  await context.route(`${HOST_ORIGIN}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === "/bridge.js") return route.fulfill({ contentType: "text/javascript", body: bridge });
    return route.fulfill({ contentType: "text/html", body: HOST_PAGE });
  });
  await context.route(`${VIEW_ORIGIN}/**`, (route) =>
    route.fulfill({ contentType: "text/html", headers: { "Content-Security-Policy": VIEW_CSP }, body: html }));
  // Anything else the view tried to reach would be a request to the network.
  const requests = [];
  context.on("request", (r) => {
    const u = r.url();
    if (!u.startsWith(HOST_ORIGIN) && !u.startsWith(VIEW_ORIGIN)) requests.push(u);
  });
  const page = await context.newPage();
  // Script errors and error messages on the console, the view's apart from the host page's.
  const errors = { view: [], host: [] };
  page.on("pageerror", (e) => errors.view.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") errors[m.location().url.startsWith(VIEW_ORIGIN) ? "view" : "host"].push(m.text());
  });
  await page.addInitScript(() => {
    window.__csp = [];
    document.addEventListener("securitypolicyviolation", (e) => window.__csp.push(e.violatedDirective));
    window.addEventListener("error", (e) => (window.__errors = (window.__errors || []).concat(String(e.message))));
  });
  await page.exposeFunction("serverCall", (method, params) => link.request(method, params));
  await page.goto(`${HOST_ORIGIN}/`);
  return {
    page, context, errors, requests,
    async start(options = {}) {
      await page.evaluate((o) => window.start(o), options);
      await page.waitForFunction(() => window.seen.initialized);
      return this.view();
    },
    view() {
      return page.frames().find((f) => f.url().startsWith(VIEW_ORIGIN));
    },
    // What went wrong in the view, for a clean run to be empty.
    async troubles() {
      const v = this.view();
      const inView = v ? await v.evaluate(() => ({ csp: window.__csp || [], errors: window.__errors || [] })) : {};
      return { ...inView, console: errors.view, network: requests };
    },
    close: () => context.close(),
  };
}

// The World time view in an MCP host: Chromium with the extension's own
// host side (AppBridge) on a test page, the view the server's resources/read
// gives in a sandboxed iframe under a policy that allows no network, and
// the real server answering, over stdio in both eras and over /mcp. The
// handshake, a convert_time and a get_current_time result shown, the view's
// own calls answered by the server, the host's themes and fonts, the size
// reports, keyboard use and axe; then a host that sends what it should not.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import { chromium } from "playwright-core";
import { startHost } from "./host.mjs";
import { HttpLink, LEGACY, MODERN, StdioLink, openHost } from "./app_host.mjs";
import { VERSION } from "./program_facts.mjs";

const CHROMIUM = process.env.CHROMIUM_PATH || "/usr/bin/chromium";
const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const exe = process.env.PLUGIN_TIME_EXE;
const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" };
const VIEW = "ui://plugin_time/world-time.html";

// The host's two themes: its standard variables and a font of its own.
const FONTS = '@font-face{font-family:"Host Sans";src:local("DejaVu Sans")}';
const THEMES = {
  dark: { "--color-background-primary": "#101418", "--color-background-secondary": "#1b2128", "--color-text-primary": "#eef1f4",
    "--color-text-secondary": "#b4bcc6", "--font-sans": '"Host Sans", sans-serif' },
  light: { "--color-background-primary": "#f4f1ea", "--color-background-secondary": "#ffffff", "--color-text-primary": "#1c1a17",
    "--color-text-secondary": "#55504a", "--font-sans": '"Host Sans", sans-serif' },
};
const hostContext = (theme, tool, more = {}) => ({
  theme, styles: { variables: THEMES[theme], css: { fonts: FONTS } }, displayMode: "inline", platform: "web",
  containerDimensions: { width: 720, maxHeight: 4000 }, locale: "en-GB", timeZone: "America/Sao_Paulo",
  toolInfo: { tool: { name: tool, inputSchema: { type: "object" } } }, ...more,
});

// The theme's own colours that fall short of contrast, as on the page
// (a11y.test.mjs): they are kept as the theme has them.
const THEME_CONTRAST = [
  [/^#convBtn$/, "the accent button's label on --blue"],
  [/^\.panel:nth-child\([12]\) > \.cap$/, "--text-2 on --surface-2 over --bg-card"],
  [/^#conv(Src|Dst)Zone$/, "--text-2 on --surface-2 over --bg-card"],
  [/^#clockBadge$/, "--orange or --green (the DST badge) on --bg-card"],
  [/^tr\[data-zone="[^"]+"\] > \.o\.mono$/, "--orange (a DST offset) on --bg-card"],
];

let browser, host;
before(async () => {
  host = await startHost(env);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
});
after(async () => {
  await browser?.close();
  await host?.stop();
});

// A host that has the view from the server and shows it for one tool call.
async function showTool(link, tool, args, theme = "dark") {
  const { contents } = await link.request("resources/read", { uri: VIEW });
  const h = await openHost(browser, { html: contents[0].text, link });
  const view = await h.start({ hostContext: hostContext(theme, tool) });
  const result = await link.request("tools/call", { name: tool, arguments: args });
  await h.page.evaluate(async ([a, r]) => {
    await bridge.sendToolInput({ arguments: a });
    await bridge.sendToolResult(r);
  }, [args, result]);
  return { h, view };
}

const text = (view, id) => view.$eval(`#${id}`, (e) => e.textContent);
const calls = (h, name) => h.page.evaluate((n) => seen.calls.filter((c) => c.name === n).map((c) => c.arguments), name);

async function axeLeft(view) {
  await view.evaluate(AXE);
  const { violations } = await view.evaluate(() => axe.run(document, { resultTypes: ["violations"] }));
  const left = [];
  for (const v of violations)
    for (const n of v.nodes) {
      const target = n.target.join(" ");
      if (v.id !== "color-contrast" || !THEME_CONTRAST.some(([node]) => node.test(target))) left.push(`${v.impact} ${v.id}: ${target}`);
    }
  return left;
}

async function clean(h) {
  assert.deepEqual(await h.troubles(), { csp: [], errors: [], console: [], network: [] });
  await h.close();
}

const LINKS = [
  ["stdio, 2025-06-18", () => new StdioLink(exe, env, LEGACY, true)],
  ["stdio, 2026-07-28", () => new StdioLink(exe, env, MODERN, true)],
  ["/mcp, 2026-07-28", () => new HttpLink(host.base, MODERN, true)],
];

for (const [label, makeLink] of LINKS) {
  describe(label, () => {
    let link;
    before(async () => (link = await makeLink().open()));
    after(() => link.close());

    test("handshake; a convert_time result with both sides, the difference and the later occurrence; a conversion of the view's own", async () => {
      const { h, view } = await showTool(link, "convert_time", { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "UTC" });
      assert.deepEqual(await h.page.evaluate(() => bridge.getAppVersion()), { name: "plugin_time World time", version: VERSION });
      await view.waitForFunction(() => document.getElementById("convDst").textContent !== "-");
      const shown = {};
      for (const id of ["convSrc", "convSrcZone", "convDst", "convDstZone", "convDiff", "convLater"]) shown[id] = await text(view, id);
      assert.deepEqual(shown, {
        convSrc: "02:30:00", convSrcZone: "Europe/Berlin \u00b7 Sunday 2025-10-26 \u00b7 +02:00",
        convDst: "00:30:00", convDstZone: "UTC \u00b7 Sunday 2025-10-26 \u00b7 +00:00", convDiff: "Difference: -2.0h",
        convLater: "Later: 02:30:00 CET \u2192 01:30:00 UTC (-1.0h)",
      });
      assert.match(await text(view, "convNote"), /^02:30 occurs twice in Europe\/Berlin on 2025-10-26/);
      assert.deepEqual(await view.$eval("#convFrom", (e) => e.value), "Europe/Berlin");

      // Another time, by keyboard: the view asks the server through the host.
      await view.fill("#convFrom", "America/New_York");
      await view.fill("#convTo", "Asia/Kolkata");
      await view.fill("#convTime", "09:00");
      await view.focus("#convTo");
      await view.press("#convTo", "Enter");
      await view.waitForFunction(() => document.getElementById("convDst").textContent === "18:30:00");
      assert.equal(await text(view, "convDiff"), "Difference: +9.5h");
      assert.deepEqual((await calls(h, "convert_time")).at(-1),
        { time: "09:00", source_timezone: "America/New_York", target_timezone: "Asia/Kolkata" });
      // The server's refusal is the view's error line.
      await view.fill("#convTo", "Mars/Olympus");
      await view.click("#convBtn");
      await view.waitForFunction(() => document.getElementById("convErr").textContent !== "");
      assert.match(await text(view, "convErr"), /Mars\/Olympus/);
      await clean(h);
    });

    test("a get_current_time result as a live clock; the world clock from the host's zone and a zone added", async () => {
      const { h, view } = await showTool(link, "get_current_time", { timezone: "Asia/Tokyo" });
      await view.waitForFunction(() => document.getElementById("clock").textContent !== "--:--:--");
      assert.equal(await text(view, "clock"), "09:00:00");
      assert.equal(await text(view, "clockZone"), "Asia/Tokyo \u00b7 JST \u00b7 +09:00");
      assert.equal(await text(view, "clockBadge"), "Standard");
      // The clock goes on through the server: a call each second.
      await h.page.waitForFunction(() => seen.calls.filter((c) => c.name === "get_current_time" && c.arguments.timezone === "Asia/Tokyo").length >= 2);
      // The host's own zone is the world clock's first row.
      await view.waitForSelector('tr[data-zone="America/Sao_Paulo"] td.t:not(:empty)');
      assert.equal(await view.$eval('tr[data-zone="America/Sao_Paulo"] td.t', (e) => e.textContent), "21:00:00");
      const before = await h.page.evaluate(() => seen.sizes.at(-1).height);
      await view.fill("#addZone", "Asia/Kolkata");
      await view.press("#addZone", "Enter");
      await view.waitForFunction(() => document.querySelector('tr[data-zone="Asia/Kolkata"] td.t')?.textContent === "05:30:00");
      assert.deepEqual(await view.$$eval("tr[data-zone]", (rows) => rows.map((r) => r.getAttribute("data-zone"))), ["America/Sao_Paulo", "Asia/Kolkata"]);
      // The frame follows the view's size.
      await h.page.waitForFunction((b) => seen.sizes.at(-1).height > b, before);
      const height = await view.evaluate(() => Math.ceil(document.documentElement.getBoundingClientRect().height));
      assert.equal(await h.page.evaluate(() => seen.sizes.at(-1).height), height);
      // A zone the server does not know: its answer on the error line, no row.
      await view.fill("#addZone", "Mars/Olympus");
      await view.click("#addBtn");
      await view.waitForFunction(() => document.getElementById("worldErr").textContent !== "");
      assert.match(await text(view, "worldErr"), /Mars\/Olympus/);
      await view.click('button[aria-label="Remove Asia/Kolkata"]');
      assert.equal(await view.$$eval("tr[data-zone]", (rows) => rows.length), 1);
      await clean(h);
    });

    test("the host's themes, colours and fonts, followed on a switch; axe in both", async () => {
      const { h, view } = await showTool(link, "convert_time", { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "UTC" }, "dark");
      await view.waitForFunction(() => document.getElementById("convDst").textContent !== "-");
      const look = () => view.evaluate(() => ({
        theme: document.documentElement.getAttribute("data-theme"),
        background: getComputedStyle(document.body).backgroundColor,
        text: getComputedStyle(document.body).color,
        font: getComputedStyle(document.body).fontFamily,
      }));
      assert.deepEqual(await look(), { theme: "dark", background: "rgb(16, 20, 24)", text: "rgb(238, 241, 244)", font: '"Host Sans", sans-serif' });
      assert.deepEqual(await axeLeft(view), []);
      await h.page.evaluate((c) => bridge.setHostContext(c), hostContext("light", "convert_time"));
      await view.waitForFunction(() => document.documentElement.getAttribute("data-theme") === "light");
      assert.deepEqual(await look(), { theme: "light", background: "rgb(244, 241, 234)", text: "rgb(28, 26, 23)", font: '"Host Sans", sans-serif' });
      assert.deepEqual(await axeLeft(view), []);
      // A host that gives no colours: the theme's own, in its light and dark.
      await h.page.evaluate(() => bridge.setHostContext({ theme: "dark", styles: {} }));
      await view.waitForFunction(() => document.documentElement.getAttribute("data-theme") === "dark");
      assert.equal((await look()).background, "rgb(0, 0, 0)");
      assert.deepEqual(await axeLeft(view), []);
      await clean(h);
    });
  });
}

describe("keyboard and screen readers", () => {
  let link;
  before(async () => (link = await new StdioLink(exe, env, MODERN, true).open()));
  after(() => link.close());

  test("every control in order, names, landmarks and announcements", async () => {
    const { h, view } = await showTool(link, "get_current_time", { timezone: "Europe/Berlin" });
    await view.waitForSelector('tr[data-zone="America/Sao_Paulo"]');
    const frame = h.page.frameLocator("iframe");
    assert.equal(await frame.getByRole("main").count(), 1);
    for (const name of ["Clock", "Convert a time", "World clock"])
      assert.equal(await frame.getByRole("region", { name, exact: true }).count(), 1, name);
    assert.deepEqual(await frame.getByRole("heading", { level: 1 }).allTextContents(), ["World time"]);
    assert.equal(await frame.getByRole("textbox", { name: "Zone to add" }).count(), 1);
    assert.equal(await frame.getByRole("button", { name: "Remove America/Sao_Paulo" }).count(), 1);
    const live = await view.evaluate(() => Object.fromEntries(["convOut", "status", "clockErr", "convErr", "worldErr", "clock"]
      .map((id) => { const e = document.getElementById(id); return [id, e.getAttribute("role") || e.getAttribute("aria-live")]; })));
    assert.deepEqual(live, { convOut: "polite", status: "alert", clockErr: "alert", convErr: "alert", worldErr: "alert", clock: null });

    await view.focus("#convFrom");
    const order = ["convFrom"];
    const focused = () => view.evaluate(() => document.activeElement.id || document.activeElement.getAttribute("aria-label"));
    const rings = {};
    for (let i = 0; i < 12; i++) {
      await h.page.keyboard.press("Tab");
      const f = await focused();
      if (!f) break;
      if (order.at(-1) !== f) order.push(f);
      rings[f] = await view.evaluate(() => { const s = getComputedStyle(document.activeElement); return `${s.outlineStyle} ${s.outlineWidth}`; });
    }
    assert.deepEqual(order, ["convFrom", "convTo", "convTime", "convBtn", "addZone", "addBtn", "Remove America/Sao_Paulo"]);
    // (a time input's ring is drawn on its fields, inside it)
    for (const f of order.slice(1).filter((f) => f !== "convTime")) assert.equal(rings[f], "solid 2px", f);
    await clean(h);
  });
});

describe("a host that sends what it should not", () => {
  let link;
  before(async () => (link = await new StdioLink(exe, env, MODERN, true).open()));
  after(() => link.close());

  // [label, the tool the host says it shows, what it sends: raw postMessage
  // data, or a tool result, the status line expected]
  const CASES = [
    ["a string", "convert_time", { raw: "hello" }, /not JSON-RPC 2\.0/],
    ["another JSON-RPC version", "convert_time", { raw: { jsonrpc: "1.0", method: "x" } }, /not JSON-RPC 2\.0/],
    ["neither request nor answer", "convert_time", { raw: { jsonrpc: "2.0", id: 7 } }, /neither a request/],
    ["a request with a null id", "convert_time", { raw: { jsonrpc: "2.0", id: null, method: "ping" } }, /id cannot be answered/],
    ["a tool result that is not an object", "convert_time", { raw: { jsonrpc: "2.0", method: "ui/notifications/tool-result", params: 5 } }, /not an object/],
    ["a context change that is not an object", "convert_time", { raw: { jsonrpc: "2.0", method: "ui/notifications/host-context-changed", params: [1] } }, /context change/],
    ["a tool result with no data", "convert_time", { result: { content: [{ type: "text", text: "not JSON" }] } }, /no data this view can show/],
    ["a tool's error", "convert_time", { result: { content: [{ type: "text", text: "it went wrong" }], isError: true } }, /^it went wrong$/],
    ["a result of get_time_span", "convert_time", { call: ["get_time_span", { from: "2025-10-25T00:00:00Z", timezone: "UTC" }] }, /result of another tool/],
    ["a host that shows get_time_ago here", "get_time_ago", { call: ["get_time_ago", { timezone: "UTC", days_ago: 1 }] }, /cannot show a result of get_time_ago/],
    ["a cancelled call", "convert_time", { raw: { jsonrpc: "2.0", method: "ui/notifications/tool-cancelled", params: { reason: "user" } } }, /cancelled: user/],
  ];

  for (const [label, tool, sent, line] of CASES) {
    test(label, async () => {
      const { contents } = await link.request("resources/read", { uri: VIEW });
      const h = await openHost(browser, { html: contents[0].text, link });
      const view = await h.start({ hostContext: hostContext("dark", tool) });
      if (sent.raw !== undefined) await h.page.evaluate((m) => window.view.postMessage(m, "*"), sent.raw);
      const result = sent.result ?? (sent.call && await link.request("tools/call", { name: sent.call[0], arguments: sent.call[1] }));
      if (result) await h.page.evaluate((r) => bridge.sendToolResult(r), result);
      await view.waitForFunction(() => document.getElementById("status").textContent !== "");
      assert.match(await text(view, "status"), line);
      assert.equal(await view.$eval("#status", (e) => getComputedStyle(e).display), "block");
      // Still working: a conversion of its own is shown.
      await view.click("#convBtn");
      await view.waitForFunction(() => document.getElementById("convDst").textContent !== "-");
      await clean(h);
    });
  }

  test("the frame's policy lets nothing reach the network", async () => {
    const { contents } = await link.request("resources/read", { uri: VIEW });
    const h = await openHost(browser, { html: contents[0].text, link });
    const view = await h.start({ hostContext: hostContext("dark", "convert_time") });
    assert.equal(await view.evaluate(() => fetch("http://127.0.0.1:9/").then(() => "fetched", () => "refused")), "refused");
    assert.deepEqual((await h.troubles()).csp, ["connect-src"]);
    await h.close();
  });

  test("an unknown request is refused as such; an unknown notification is ignored", async () => {
    const { contents } = await link.request("resources/read", { uri: VIEW });
    const h = await openHost(browser, { html: contents[0].text, link });
    const view = await h.start({ hostContext: hostContext("dark", "convert_time") });
    const answer = await h.page.evaluate(() => new Promise((resolve) => {
      window.addEventListener("message", (e) => e.data?.id === "x1" && resolve(e.data));
      window.view.postMessage({ jsonrpc: "2.0", method: "ui/notifications/not-yet-invented", params: {} }, "*");
      window.view.postMessage({ jsonrpc: "2.0", id: "x1", method: "ui/not-yet-invented", params: {} }, "*");
    }));
    assert.deepEqual(answer, { jsonrpc: "2.0", id: "x1", error: { code: -32601, message: "Method not found: ui/not-yet-invented" } });
    assert.equal(await text(view, "status"), "");
    await clean(h);
  });
});

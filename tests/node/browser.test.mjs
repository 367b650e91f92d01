// The World time page in headless Chromium, served by the local web host
// with the clock fixed: start-up, every card, storage, passwords, themes,
// the hub route, the page's security policy and narrow screens.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";
import { HAS_HUB, startHost } from "./host.mjs";
import { ZONE_COUNT } from "./program_facts.mjs";

const CHROMIUM = process.env.CHROMIUM_PATH || "/usr/bin/chromium";
const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
const DEFAULT_WORLD = ["Pacific/Auckland", "Australia/Sydney", "Asia/Tokyo", "Asia/Kolkata", "Europe/London",
  "Europe/Berlin", "America/New_York", "America/Los_Angeles", "UTC"];

let browser;
before(async () => (browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS })));
after(async () => browser?.close());

// A fresh page (its own storage) that records API requests, script errors
// and policy violations.
async function openPage(url, { init, initArg, viewport } = {}) {
  const context = await browser.newContext({ viewport: viewport || { width: 1200, height: 900 } });
  const page = await context.newPage();
  const seen = { api: [], errors: [] };
  page.on("request", (r) => {
    if (r.resourceType() === "fetch") seen.api.push({ url: r.url(), headers: r.headers() });
  });
  page.on("pageerror", (e) => seen.errors.push(String(e)));
  page.on("console", (m) => m.type() === "error" && !/Failed to load resource/.test(m.text()) && seen.errors.push(m.text()));
  await page.addInitScript(() => {
    window.__csp = [];
    document.addEventListener("securitypolicyviolation", (e) => window.__csp.push(e.violatedDirective));
  });
  if (init) await page.addInitScript(init, initArg);
  await page.goto(url);
  return { page, seen, context };
}

async function ready(page) {
  await page.waitForFunction(() => document.querySelectorAll("#grid tr[data-zone] td.mono.t")[0]?.textContent !== "--:--:--"
    && document.getElementById("clock").textContent !== "--:--:--");
}

async function clean({ page, seen, context }) {
  assert.deepEqual(await page.evaluate(() => window.__csp), []);
  assert.deepEqual(seen.errors, []);
  await context.close();
}

const worldZones = (page) => page.$$eval("#grid tr[data-zone]", (rows) => rows.map((r) => r.getAttribute("data-zone")));

describe("autumn: 2025-10-26T00:00:00Z, node in Europe/Berlin", () => {
  let host;
  before(async () => (host = await startHost({ TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" })));
  after(() => host.stop());

  test("start-up fills the selects, the clock and its badge", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    await ready(p.page);
    const { page } = p;
    assert.equal(await page.$eval("#clock", (e) => e.textContent), "02:00:00");
    assert.equal(await page.$eval("#clockZone", (e) => e.textContent), "Europe/Berlin \u00b7 CEST \u00b7 +02:00");
    assert.equal(await page.$eval("#clockBadge", (e) => e.textContent), "DST");
    assert.equal(await page.$eval("#clockBadge", (e) => e.className), "badge dst");
    for (const [id, want] of [["clockSel", "Europe/Berlin"], ["convFrom", "Europe/Berlin"], ["convTo", "UTC"], ["addSel", "Asia/Tokyo"], ["agoZone", "Europe/Berlin"]]) {
      assert.equal(await page.$eval(`#${id}`, (e) => e.value), want, id);
      assert.equal(await page.$eval(`#${id}`, (e) => e.options.length), ZONE_COUNT, id);
    }
    assert.deepEqual(await worldZones(page), DEFAULT_WORLD);
    assert.equal(await page.$eval('#grid tr[data-zone="Asia/Tokyo"] td.t', (e) => e.textContent), "09:00:00");
    assert.equal(await page.$eval("#toolsOut", (e) => e.textContent),
      "get_current_time  -  Get current time in a specific timezone\nconvert_time  -  Convert time between timezones\n" +
      "get_time_ago  -  Get the time a given number of days, hours, minutes and seconds ago in a specific timezone");
    assert.ok(p.seen.api.every((r) => new URL(r.url).pathname === "/plugin_time"));
    await clean(p);
  });

  test("convert: an ordinary time and a repeated one with its note", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    const { page } = p;
    await ready(page);
    await page.waitForFunction(() => document.getElementById("convDiff").textContent !== "");
    assert.equal(await page.$eval("#convSrc", (e) => e.textContent), "09:00:00");
    assert.equal(await page.$eval("#convDst", (e) => e.textContent), "08:00:00");
    assert.equal(await page.$eval("#convDiff", (e) => e.textContent), "Difference: -1.0h");
    assert.equal(await page.$eval("#convNote", (e) => e.classList.contains("on")), false);
    await page.fill("#convTime", "02:30");
    await page.waitForFunction(() => document.getElementById("convNote").classList.contains("on"));
    assert.match(await page.$eval("#convNote", (e) => e.textContent), /^02:30 occurs twice in Europe\/Berlin on 2025-10-26/);
    assert.equal(await page.$eval("#convDst", (e) => e.textContent), "00:30:00");
    assert.equal(await page.$eval("#convSrcZone", (e) => e.textContent), "Europe/Berlin \u00b7 Sunday 2025-10-26 \u00b7 +02:00");
    await clean(p);
  });

  test("convert: a late reply to an earlier time does not replace the newer one", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    const { page } = p;
    await ready(page);
    await page.waitForFunction(() => document.getElementById("convDiff").textContent !== "");
    // The reply for 10:00 is held back until the one for 11:00 is shown.
    const earlier = /action=convert.*time=10%3A00/;
    let release;
    const held = new Promise((r) => (release = r));
    await page.route(earlier, async (route) => {
      const response = await route.fetch();
      await held;
      await route.fulfill({ response });
    });
    await page.fill("#convTime", "10:00");
    await page.fill("#convTime", "11:00");
    await page.waitForFunction(() => document.getElementById("convSrc").textContent === "11:00:00");
    const finished = page.waitForEvent("requestfinished", (r) => earlier.test(r.url()));
    release();
    await finished;
    await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));  // the page's handlers of that reply have run
    assert.equal(await page.$eval("#convSrc", (e) => e.textContent), "11:00:00");
    assert.equal(await page.$eval("#convDst", (e) => e.textContent), "10:00:00");
    await clean(p);
  });

  test("world clock: add, add again, remove all, reset, reload", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    const { page } = p;
    await ready(page);
    await page.click("#addBtn");  // Asia/Tokyo is listed already
    assert.deepEqual(await worldZones(page), DEFAULT_WORLD);
    await page.selectOption("#addSel", "Africa/Cairo");
    await page.click("#addBtn");
    await page.click("#addBtn");
    assert.deepEqual(await worldZones(page), [...DEFAULT_WORLD, "Africa/Cairo"]);
    await page.reload();
    await ready(page);
    assert.deepEqual(await worldZones(page), [...DEFAULT_WORLD, "Africa/Cairo"]);
    while ((await worldZones(page)).length) await page.click("#grid button");
    assert.equal(await page.$eval("#grid", (e) => e.textContent), "No zones yet - add one above.");
    assert.equal(await page.evaluate(() => localStorage.getItem("vanto_time_world")), "[]");
    await page.click("#resetBtn");
    assert.deepEqual(await worldZones(page), DEFAULT_WORLD);
    await clean(p);
  });

  test("world clock: stored unknown zones or garbage fall back to the default", async () => {
    for (const stored of ['["Mars/Olympus","Moon/Base"]', "not json{", '{"a":1}']) {
      const p = await openPage(`${host.base}/plugin_time`, {
        init: (v) => localStorage.setItem("vanto_time_world", v), initArg: stored,
      });
      await ready(p.page);
      assert.deepEqual(await worldZones(p.page), DEFAULT_WORLD, stored);
      await p.context.close();
    }
  });

  test("time ago: an empty field is sent as 0, a negative number shows the tool's error", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    const { page, seen } = p;
    await ready(page);
    await page.fill("#agoH", "");
    await page.click("#agoBtn");
    await page.waitForFunction(() => document.getElementById("agoOut").classList.contains("on"));
    const ago = seen.api.map((r) => new URL(r.url)).find((u) => u.searchParams.get("action") === "ago");
    assert.equal(ago.searchParams.get("hours_ago"), "0");
    assert.equal(await page.$eval("#agoOut", (e) => e.textContent),
      "2025-10-25T02:00:00+02:00\nSaturday \u00b7 Europe/Berlin \u00b7 DST");
    await page.fill("#agoD", "-3");
    await page.click("#agoBtn");
    await page.waitForFunction(() => document.getElementById("agoOut").classList.contains("err"));
    assert.equal(await page.$eval("#agoOut", (e) => e.textContent), "days_ago must be between 0 and 365000");
    await clean(p);
  });

  test("theme: the query over storage, kdApplyTheme, and embedded mode", async () => {
    const p = await openPage(`${host.base}/plugin_time?theme=light`, { init: () => localStorage.setItem("vanto_theme", "dark") });
    const { page } = p;
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "light");
    assert.equal(await page.evaluate(() => localStorage.getItem("vanto_theme")), "light");
    const events = await page.evaluate(() => {
      const got = [];
      window.addEventListener("vanto-theme", (e) => got.push(e.detail));
      window.kdApplyTheme("light");
      window.kdApplyTheme("blue");
      window.kdApplyTheme("dark");
      return got;
    });
    assert.deepEqual(events, ["dark"]);
    assert.equal(await page.evaluate(() => localStorage.getItem("vanto_theme")), "dark");
    assert.equal(await page.evaluate(() => { document.documentElement.removeAttribute("data-theme"); return window.kdTheme(); }), "dark");
    await page.evaluate(() => window.postMessage({ type: "kd-theme", theme: "light" }, "*"));
    await page.waitForFunction(() => document.documentElement.dataset.theme === "light");
    assert.equal(await page.$eval("h1", (e) => getComputedStyle(e).display), "block");
    await clean(p);
  });

  test("theme: framed by a host page, which answers the page's request", async () => {
    fs.writeFileSync(path.join(host.www, "frame.html"), `<!DOCTYPE html><html><body>
<iframe id="f" src="/plugin_time?embed=1&theme=dark" width="900" height="600"></iframe>
<script>
window.requests = 0;
window.addEventListener("message", (e) => {
  if (e.data && e.data.type === "kd-theme-request") {
    window.requests++;
    document.getElementById("f").contentWindow.postMessage({ type: "kd-theme", theme: "light" }, "*");
  }
});
</script></body></html>`);
    const p = await openPage(`${host.base}/frame.html`);
    const { page } = p;
    await page.waitForFunction(() => window.requests === 1);
    const frame = page.frame({ url: /plugin_time/ });
    await frame.waitForFunction(() => document.documentElement.dataset.theme === "light");
    assert.equal(await frame.evaluate(() => document.documentElement.classList.contains("embedded")), true);
    assert.equal(await frame.$eval("h1", (e) => getComputedStyle(e).display), "none");
    const top = await openPage(`${host.base}/plugin_time?embed=yes`);
    assert.equal(await top.page.evaluate(() => document.documentElement.classList.contains("embedded")), false);
    await top.context.close();
    await p.context.close();
  });

  test("served through the hub, the page calls the hub route", { skip: !HAS_HUB && "no hub on this host" }, async () => {
    const p = await openPage(`${host.base}/plugins?plugin=time&node=alpha`);
    await ready(p.page);
    const urls = p.seen.api.map((r) => new URL(r.url));
    assert.ok(urls.length > 5);
    for (const u of urls) {
      assert.equal(u.pathname, "/plugins");
      assert.equal(u.searchParams.get("plugin"), "time");
      assert.equal(u.searchParams.get("node"), "alpha");
      assert.ok(u.searchParams.get("action"));
    }
    await clean(p);
  });

  test("at 375 px the page is no wider than the viewport and Remove stays visible", async () => {
    const p = await openPage(`${host.base}/plugin_time`, { viewport: { width: 375, height: 800 } });
    const { page } = p;
    await ready(page);
    const layout = await page.evaluate(() => {
      const b = document.querySelector("#grid button").getBoundingClientRect();
      return { doc: document.documentElement.scrollWidth, view: window.innerWidth, right: b.right,
        dayShown: getComputedStyle(document.querySelector("#grid td:nth-child(4)")).display };
    });
    assert.ok(layout.doc <= layout.view, JSON.stringify(layout));
    assert.ok(layout.right <= layout.view, JSON.stringify(layout));
    assert.equal(layout.dayShown, "none");
    await clean(p);
  });
});

describe("spring: 2025-03-30T00:30:00Z, a skipped time", () => {
  let host;
  before(async () => (host = await startHost({ TZ: "Europe/Berlin", KD_TIME_NOW: "2025-03-30T00:30:00Z" })));
  after(() => host.stop());

  test("convert shows the tool's error and - as target", async () => {
    const p = await openPage(`${host.base}/plugin_time`);
    const { page } = p;
    await ready(page);
    await page.fill("#convTime", "02:30");
    await page.waitForFunction(() => document.getElementById("convErr").classList.contains("on"));
    assert.equal(await page.$eval("#convErr", (e) => e.textContent),
      "Invalid time: 02:30 does not exist in Europe/Berlin on 2025-03-30 (skipped by a clock change)");
    assert.equal(await page.$eval("#convDst", (e) => e.textContent), "-");
    assert.equal(await page.$eval("#convSrc", (e) => e.textContent), "02:30");
    await clean(p);
  });
});

describe("with a node password", () => {
  let host;
  const pwd = "pa ss+1";
  before(async () => (host = await startHost({ TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z", VANTO_PASSWORD: pwd })));
  after(() => host.stop());

  test("pwd in the page URL reaches the API as parameter and header", async () => {
    const p = await openPage(`${host.base}/plugin_time?pwd=${encodeURIComponent(pwd)}`);
    await ready(p.page);
    assert.ok(p.seen.api.length > 0);
    for (const r of p.seen.api) {
      assert.equal(new URL(r.url).searchParams.get("pwd"), pwd);
      assert.equal(r.headers["x-vanto-password"], pwd);
    }
    await clean(p);
  });

  // The page itself is guarded too: these pages are fetched with the password
  // in a header on the navigation only, so their API calls carry what the
  // page itself finds.
  async function openGuarded(init) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const api = [];
    page.on("request", (r) => r.resourceType() === "fetch" && api.push({ url: new URL(r.url()), headers: r.headers() }));
    if (init) await page.addInitScript(init, pwd);
    await page.route("**/plugin_time", (route) =>
      route.continue({ headers: { ...route.request().headers(), "x-vanto-password": pwd } }));
    await page.goto(`${host.base}/plugin_time`);
    return { context, page, api };
  }

  test("the stored vanto_active_pwd is used when the URL has none", async () => {
    const { context, page, api } = await openGuarded((v) => localStorage.setItem("vanto_active_pwd", v));
    await ready(page);
    assert.ok(api.length > 0);
    for (const r of api) {
      assert.equal(r.url.searchParams.get("pwd"), pwd);
      assert.equal(r.headers["x-vanto-password"], pwd);
    }
    await context.close();
  });

  test("without the password, start-up reports it cannot load the zones", async () => {
    const { context, page, api } = await openGuarded();
    await page.waitForFunction(() => document.getElementById("clockErr").classList.contains("on"));
    assert.equal(await page.$eval("#clockErr", (e) => e.textContent), "Could not load the timezone list.");
    assert.equal(await page.$eval("#clock", (e) => e.textContent), "--:--:--");
    assert.equal(api.length, 1);  // nothing else starts
    assert.equal(api[0].url.searchParams.get("pwd"), null);
    await context.close();
  });
});

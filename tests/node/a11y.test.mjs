// The World time page for screen-reader and keyboard users, in headless
// Chromium: axe-core in both themes at desktop and phone widths and in embed
// mode, the names, landmarks and live regions it cannot judge by itself, and
// the whole page driven by the keyboard alone.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import { chromium } from "playwright-core";
import { startHost } from "./host.mjs";

const CHROMIUM = process.env.CHROMIUM_PATH || "/usr/bin/chromium";
const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
const AXE = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

const DESKTOP = { width: 1280, height: 900 }, PHONE = { width: 390, height: 844 };
const VIEWS = [
  ["dark, desktop", "theme=dark", DESKTOP],
  ["light, desktop", "theme=light", DESKTOP],
  ["dark, phone", "theme=dark", PHONE],
  ["light, phone", "theme=light", PHONE],
  ["dark, embedded", "theme=dark&embed=1", DESKTOP],
  ["light, embedded", "theme=light&embed=1", PHONE],
];

// Contrast failures whose colours are all the host theme's (the theme
// blocks' variables, shared by the host's other pages), so they stay as the
// theme has them. Each is a node axe names and the colours it measured.
const THEME_CONTRAST = [
  [/^#(convBtn|agoBtn)$/, "the accent button's label on --blue"],
  [/^\.panel:nth-child\([12]\) > \.cap$/, "--text-2 on --surface-2 over --bg-card"],
  [/^#conv(Src|Dst)Zone$/, "--text-2 on --surface-2 over --bg-card"],
  [/^#clockBadge$/, "--orange or --green (the DST badge) on --bg-card"],
  [/^tr\[data-zone="[^"]+"\] > \.o\.mono$/, "--orange (a DST offset) on --bg-card"],
];

let host, browser;
before(async () => {
  host = await startHost({ TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" });
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
});
after(async () => {
  await browser?.close();
  await host?.stop();
});

async function openPage(query, viewport) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(`${host.base}/plugin_time?${query}`);
  await page.waitForFunction(() => document.querySelectorAll("#grid tr[data-zone] td.mono.t")[0]?.textContent !== "--:--:--"
    && document.getElementById("clock").textContent !== "--:--:--" && document.getElementById("convDst").textContent !== "-");
  return { page, context };
}

for (const [label, query, viewport] of VIEWS) {
  test(`axe finds nothing but the theme's own contrast: ${label}`, async () => {
    const { page, context } = await openPage(query, viewport);
    try {
      await page.evaluate(AXE);
      const { violations } = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] }));
      const left = [];
      for (const v of violations)
        for (const n of v.nodes) {
          const target = n.target.join(" ");
          if (v.id !== "color-contrast" || !THEME_CONTRAST.some(([node]) => node.test(target)))
            left.push(`${v.impact} ${v.id}: ${target}`);
        }
      assert.deepEqual(left, []);
    } finally {
      await context.close();
    }
  });
}

test("names, landmarks and announcements", async () => {
  const { page, context } = await openPage("theme=dark", DESKTOP);
  try {
    assert.equal(await page.getByRole("main").count(), 1);
    for (const name of ["Clock", "Convert a time", "World clock", "Time ago", "MCP tools"])
      assert.equal(await page.getByRole("region", { name, exact: true }).count(), 1, name);
    assert.equal(await page.getByRole("combobox", { name: "Zone to add" }).count(), 1);
    assert.equal(await page.getByRole("button", { name: "Remove Asia/Tokyo" }).count(), 1);
    assert.equal(await page.getByRole("columnheader", { name: "Remove" }).count(), 1);
    const live = await page.evaluate(() => Object.fromEntries(["convOut", "agoOut", "clockErr", "convErr", "agoErr", "clock"]
      .map((id) => { const e = document.getElementById(id); return [id, e.getAttribute("role") || e.getAttribute("aria-live")]; })));
    assert.deepEqual(live, { convOut: "polite", agoOut: "polite", clockErr: "alert", convErr: "alert", agoErr: "alert", clock: null });
    // The heading of an embedded page: hidden from view, still read.
    const embedded = await openPage("theme=dark&embed=1", DESKTOP);
    assert.deepEqual(await embedded.page.getByRole("heading", { level: 1 }).allTextContents(), ["World time"]);
    assert.equal(await embedded.page.$eval("h1.embed-sr", (e) => e.getBoundingClientRect().width <= 1), true);
    await embedded.context.close();
  } finally {
    await context.close();
  }
});

test("by keyboard alone: every control in order, a focus ring, convert with Enter, remove and add a zone", async () => {
  const { page, context } = await openPage("theme=light", DESKTOP);
  try {
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute("aria-label"));
    const order = [];
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press("Tab");
      const f = await focused();
      if (!f) break;  // past the last control
      if (order[order.length - 1] !== f) order.push(f);  // a time input's fields are stops of their own
    }
    const removes = ["Pacific/Auckland", "Australia/Sydney", "Asia/Tokyo", "Asia/Kolkata", "Europe/London", "Europe/Berlin",
      "America/New_York", "America/Los_Angeles", "UTC"].map((z) => `Remove ${z}`);
    assert.deepEqual(order, ["clockSel", "convFrom", "convTo", "convTime", "convBtn", "addSel", "addBtn", "resetBtn", ...removes,
      "agoD", "agoH", "agoM", "agoS", "agoZone", "agoBtn"]);

    await page.focus("#convTime");
    await page.keyboard.type("1430");
    for (let i = 0; i < 3 && (await focused()) !== "convBtn"; i++) await page.keyboard.press("Tab");  // past the input's fields
    assert.equal(await focused(), "convBtn");
    const ring = await page.$eval("#convBtn", (e) => { const s = getComputedStyle(e); return `${s.outlineStyle} ${s.outlineWidth}`; });
    assert.equal(ring, "solid 2px");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("convSrc").textContent === "14:30:00");
    assert.equal(await page.textContent("#convDst"), "13:30:00");  // Europe/Berlin, back on CET that day, to UTC

    await page.getByRole("button", { name: "Remove Asia/Tokyo" }).focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.querySelector('#grid tr[data-zone="Asia/Tokyo"]'));
    await page.focus("#addBtn");  // the select still offers Asia/Tokyo
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !!document.querySelector('#grid tr[data-zone="Asia/Tokyo"]'));
  } finally {
    await context.close();
  }
});

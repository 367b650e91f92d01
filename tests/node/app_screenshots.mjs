// Takes the README's screenshots of the World time view in the test host of
// the MCP Apps tests (app_host.mjs): a conversion and a clock, dark and
// light, with the clock fixed and the real server over stdio.
//   (cd tests/node && PLUGIN_TIME_EXE=../../build/plugin_time node app_screenshots.mjs)  -> docs/screenshots/app-*.png
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { MODERN, StdioLink, openHost } from "./app_host.mjs";

const out = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs/screenshots");
const exe = process.env.PLUGIN_TIME_EXE || path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../build/plugin_time");
const link = await new StdioLink(exe, { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" }, MODERN, true).open();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const { contents } = await link.request("resources/read", { uri: "ui://plugin_time/world-time.html" });
  for (const theme of ["dark", "light"]) {
    const h = await openHost(browser, { html: contents[0].text, link, viewport: { width: 760, height: 1000 } });
    const view = await h.start({ width: 720, hostContext: { theme, timeZone: "America/New_York", toolInfo: { tool: { name: "convert_time", inputSchema: { type: "object" } } } } });
    const args = { time: "02:30", source_timezone: "Europe/Berlin", target_timezone: "Asia/Tokyo" };
    const result = await link.request("tools/call", { name: "convert_time", arguments: args });
    await h.page.evaluate(async ([a, r]) => { await bridge.sendToolInput({ arguments: a }); await bridge.sendToolResult(r); }, [args, result]);
    await view.waitForFunction(() => document.getElementById("convLater").classList.contains("on"));
    await view.fill("#addZone", "Asia/Kolkata");
    await view.press("#addZone", "Enter");
    await view.waitForFunction(() => [...document.querySelectorAll("#grid td.t")].length === 2 &&
      [...document.querySelectorAll("#grid td.t")].every((td) => td.textContent !== "--:--:--"));
    await h.page.waitForFunction(() => seen.sizes.length && document.querySelector("iframe").clientHeight === seen.sizes.at(-1).height);
    await view.evaluate(() => document.activeElement.blur());
    await h.page.locator("iframe").screenshot({ path: path.join(out, `app-${theme}.png`) });
    await h.close();
  }
} finally {
  await browser.close();
  await link.close();
}

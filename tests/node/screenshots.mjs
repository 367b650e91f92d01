// Takes the README's screenshots of the World time page: desktop and phone
// width, light and dark, with the clock fixed.
//   (cd tests/node && node screenshots.mjs)   -> docs/screenshots/*.png
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { startHost } from "./host.mjs";

const out = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs/screenshots");
const host = await startHost({ TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" });
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  for (const [name, viewport] of [["desktop", { width: 1180, height: 900 }], ["phone", { width: 375, height: 800 }]]) {
    for (const theme of ["dark", "light"]) {
      const context = await browser.newContext({ viewport, deviceScaleFactor: name === "phone" ? 2 : 1 });
      const page = await context.newPage();
      await page.goto(`${host.base}/plugin_time?theme=${theme}`);
      await page.waitForFunction(() => document.getElementById("convDiff").textContent !== "" &&
        [...document.querySelectorAll("#grid td.t")].every((td) => td.textContent !== "--:--:--"));
      await page.fill("#convTime", "02:30");
      await page.waitForFunction(() => document.getElementById("convNote").classList.contains("on"));
      await page.click("#agoBtn");
      await page.waitForFunction(() => document.getElementById("agoOut").classList.contains("on"));
      await page.screenshot({ path: path.join(out, `${name}-${theme}.png`), fullPage: true });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await host.stop();
}

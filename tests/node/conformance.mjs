// The official MCP conformance suite against the CGI face's MCP endpoint
// behind lighttpd, once for each protocol era. The checks this tools-only
// server cannot pass are listed, with their reasons, in
// conformance-expected-failures.yml; any other failure, or a listed check
// that passes, fails the run.
//   node conformance.mjs     (PLUGIN_TIME_BUILD_DIR names the build)
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startHost } from "./host.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const suite = path.join(here, "node_modules/@modelcontextprotocol/conformance/dist/index.js");
const host = await startHost({ TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z" });
const results = mkdtempSync(path.join(tmpdir(), "plugin-time-conformance-"));
let failed = 0;
try {
  for (const era of ["2026-07-28", "2025-06-18"]) {
    const run = spawnSync(process.execPath, [
      "--import", path.join(here, "conformance_loader.mjs"), suite, "server",
      "--url", `${host.base}/plugin_time/mcp`, "--suite", "all", "--spec-version", era,
      "--expected-failures", path.join(here, "conformance-expected-failures.yml"),
      "-o", path.join(results, era),
    ], { encoding: "utf8", timeout: 600_000 });
    const summary = run.stdout.slice(run.stdout.indexOf("=== SUMMARY ==="));
    console.log(`# conformance ${era}: exit ${run.status}\n${summary}${run.stderr}`);
    if (run.status !== 0) failed++;
  }
} finally {
  await host.stop();
  rmSync(results, { recursive: true, force: true });
}
console.log(failed ? `${failed} of 2 eras failed` : "both eras passed");
process.exit(failed ? 1 : 0);

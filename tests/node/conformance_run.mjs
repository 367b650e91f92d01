// Runs the official MCP conformance suite against an MCP endpoint URL, once
// for each protocol era, printing each era's summary. The checks this
// tools-only server cannot pass are listed, with their reasons, in
// conformance-expected-failures.yml; any other failure, or a listed check
// that passes, fails that era. Resolves to the number of eras that failed.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const suite = path.join(here, "node_modules/@modelcontextprotocol/conformance/dist/index.js");

export function runConformance(url) {
  const results = mkdtempSync(path.join(tmpdir(), "plugin-time-conformance-"));
  let failed = 0;
  try {
    for (const era of ["2026-07-28", "2025-06-18"]) {
      const run = spawnSync(process.execPath, [
        "--import", path.join(here, "conformance_loader.mjs"), suite, "server",
        "--url", url, "--suite", "all", "--spec-version", era,
        "--expected-failures", path.join(here, "conformance-expected-failures.yml"),
        "-o", path.join(results, era),
      ], { encoding: "utf8", timeout: 600_000 });
      const summary = run.stdout.slice(run.stdout.indexOf("=== SUMMARY ==="));
      console.log(`# conformance ${era}: exit ${run.status}\n${summary}${run.stderr}`);
      if (run.status !== 0) failed++;
    }
  } finally {
    rmSync(results, { recursive: true, force: true });
  }
  return failed;
}

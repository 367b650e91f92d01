// The official MCP conformance suite against the CGI face's MCP endpoint
// behind lighttpd, once for each protocol era (conformance_run.mjs).
//   node conformance.mjs     (PLUGIN_TIME_BUILD_DIR names the build)
import { runConformance } from "./conformance_run.mjs";
import { startHost } from "./host.mjs";

const host = await startHost({ TZ: "UTC", KD_TIME_NOW: "2025-06-01T12:00:00Z" });
let failed;
try {
  failed = runConformance(`${host.base}/plugin_time/mcp`);
} finally {
  await host.stop();
}
console.log(failed ? `${failed} of 2 eras failed` : "both eras passed");
process.exit(failed ? 1 : 0);

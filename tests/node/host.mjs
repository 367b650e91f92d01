// Starts the project's local web host (scripts/serve.sh) on a free loopback
// port, and stops it. PLUGIN_TIME_HOST_MODE picks the web server and how it
// runs plugin_time: "cgi" (lighttpd, the default), "fastcgi" (lighttpd's
// mod_fastcgi) or "nginx" (nginx over FastCGI to spawn-fcgi's processes).
import { spawn } from "node:child_process";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

export const HOST_MODE = process.env.PLUGIN_TIME_HOST_MODE || "cgi";
const MODE_FLAGS = { cgi: [], fastcgi: ["--fastcgi"], nginx: ["--nginx"] }[HOST_MODE];
if (!MODE_FLAGS) throw new Error(`PLUGIN_TIME_HOST_MODE ${HOST_MODE}: cgi, fastcgi or nginx`);
// nginx runs no CGI, so it has no hub stand-in (/plugins).
export const HAS_HUB = HOST_MODE !== "nginx";

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// env: extra variables for the server (VANTO_PASSWORD, TZ, KD_TIME_NOW);
// flags: more options for serve.sh (--procs N).
export async function startHost(env = {}, flags = []) {
  const port = await freePort();
  const child = spawn(path.join(root, "scripts/serve.sh"), [...MODE_FLAGS, ...flags, "--port", String(port)], {
    env: { ...process.env, PLUGIN_TIME_BUILD_DIR: process.env.PLUGIN_TIME_BUILD_DIR, VANTO_PASSWORD: "", ...env },
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  let log = "";
  child.stdout.on("data", (d) => (log += d));
  child.stderr.on("data", (d) => (log += d));
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`web host exited: ${log}`);
    try {
      await fetch(`${base}/plugin_time?action=info`);
      return {
        base,
        // Static files put here are served from the same origin (test pages).
        www: path.join(process.env.PLUGIN_TIME_BUILD_DIR || path.join(root, "build"), "host", String(port), "www"),
        async stop() {
          try { process.kill(-child.pid, "SIGTERM"); } catch {}
          await new Promise((r) => (child.exitCode !== null ? r() : child.on("exit", r)));
        },
      };
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  process.kill(-child.pid, "SIGKILL");
  throw new Error(`web host did not answer: ${log}`);
}

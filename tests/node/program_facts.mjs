// What the program says of itself, read from the program under test
// (PLUGIN_TIME_EXE): its version and the number of zones in its tables.
import { execFileSync } from "node:child_process";

const exe = process.env.PLUGIN_TIME_EXE;
const ask = (args, env = {}) => (exe ? execFileSync(exe, args, { env: { ...env, TZ: "UTC" } }).toString() : "");

// "plugin_time 1.0.2"
export const VERSION = ask(["--version"]).trim().split(" ")[1];
// The zones action's count.
export const ZONE_COUNT = exe ? JSON.parse(ask([], { QUERY_STRING: "action=zones" }).split("\r\n\r\n")[1]).count : 0;

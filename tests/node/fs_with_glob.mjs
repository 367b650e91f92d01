// node:fs with a globSync for "**/NAME" patterns, for Node.js releases that
// lack one (20 and older). See conformance_loader.mjs.
import fs from "node:fs";
import path from "node:path";

export * from "node:fs";
export default fs;

export function globSync(pattern, { cwd = process.cwd() } = {}) {
  if (fs.globSync) return fs.globSync(pattern, { cwd });
  const name = pattern.replace(/^\*\*\//, "");
  if (name.includes("*") || name.includes("/")) throw new Error(`fs_with_glob: unsupported pattern ${pattern}`);
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(path.join(cwd, dir), { withFileTypes: true })) {
      const rel = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(rel);
      else if (entry.name === name) found.push(rel);
    }
  };
  if (fs.existsSync(cwd)) walk("");
  return found;
}

// The MCP conformance suite imports fs.globSync (for its result listing),
// which Node.js 20 does not have. Loaded with --import before the suite, this
// hook hands the suite's "fs" imports a module that adds it.
import { register } from "node:module";

register(import.meta.url);

const withGlob = new URL("./fs_with_glob.mjs", import.meta.url).href;

export async function resolve(specifier, context, next) {
  if ((specifier === "fs" || specifier === "node:fs") && context.parentURL?.includes("/@modelcontextprotocol/conformance/"))
    return { url: withGlob, shortCircuit: true };
  return next(specifier, context);
}

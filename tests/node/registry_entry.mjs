// The MCP registry entry that scripts/package.sh writes (server.json), held
// against the artifacts it describes: the bundle's own manifest (name of the
// release, description, repository), the project version, and the .mcpb
// file's sha256; and the registry's rules for its members (the name as a
// reverse-DNS namespace and a server name, a description of at most 100
// characters, an mcpb package given by a download address with its sha256).
//
//   node registry_entry.mjs SERVER_JSON MCPB MANIFEST_JSON VERSION
import assert from "node:assert/strict";
import crypto from "node:crypto";
import { readFileSync } from "node:fs";
import path from "node:path";

const [serverPath, mcpbPath, manifestPath, version] = process.argv.slice(2);
const entry = JSON.parse(readFileSync(serverPath, "utf8"));
const manifest = JSON.parse(readFileSync(manifestPath, "utf8"));
const sha256 = crypto.createHash("sha256").update(readFileSync(mcpbPath)).digest("hex");

assert.match(entry.$schema, /^https:\/\/static\.modelcontextprotocol\.io\/schemas\/\d{4}-\d{2}-\d{2}\/server\.schema\.json$/);
assert.match(entry.name, /^[a-zA-Z0-9.-]+\/[a-zA-Z0-9._-]+$/, "namespace/name");
assert.ok(entry.description.length >= 1 && entry.description.length <= 100, `description of ${entry.description.length} characters`);
assert.equal(entry.description, manifest.description);
assert.equal(entry.version, version);
assert.equal(entry.version, manifest.version);
assert.deepEqual(entry.repository, { url: manifest.repository.url, source: "git" });
assert.equal(entry.websiteUrl, manifest.homepage);
assert.equal(entry.packages.length, 1);
const [pkg] = entry.packages;
assert.equal(pkg.registryType, "mcpb");
assert.match(pkg.identifier, /^https:\/\//);
assert.equal(path.posix.basename(new URL(pkg.identifier).pathname), path.basename(mcpbPath));
assert.ok(pkg.identifier.includes(`/${version}/`), `the address names the version: ${pkg.identifier}`);
assert.equal(pkg.version, version);
assert.equal(pkg.fileSha256, sha256, "fileSha256 is the bundle's");
assert.deepEqual(pkg.transport, { type: "stdio" });
console.log(`registry_entry: ${entry.name} ${entry.version}, ${pkg.identifier} with the bundle's sha256 ${sha256.slice(0, 12)}...`);

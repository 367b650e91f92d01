// The MCP Apps extension as a client sees it: with and without the
// declaration, in both eras, over stdio and over /mcp, the lists and the
// capabilities differ only by the view and the tools' links to it, and a
// client that does not declare it gets what it got before. The 2025-06-18
// era over HTTP has no session to remember a declaration in, so it never
// gets the view.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startHost } from "./host.mjs";
import { EXTENSION, HttpLink, LEGACY, MIME, MODERN, StdioLink } from "./app_host.mjs";

const exe = process.env.PLUGIN_TIME_EXE;
const env = { TZ: "Europe/Berlin", KD_TIME_NOW: "2025-10-26T00:00:00Z" };
const VIEW = "ui://plugin_time/world-time.html";
const LINKED = ["get_current_time", "convert_time"];

let host;
before(async () => (host = await startHost(env)));
after(() => host?.stop());

// [label, link maker, whether a declaration there gets the view]
const CARRIERS = [
  ["stdio, 2025-06-18", (apps) => new StdioLink(exe, env, LEGACY, apps), true],
  ["stdio, 2026-07-28", (apps) => new StdioLink(exe, env, MODERN, apps), true],
  ["/mcp, 2026-07-28", (apps) => new HttpLink(host.base, MODERN, apps), true],
  ["/mcp, 2025-06-18", (apps) => new HttpLink(host.base, LEGACY, apps), false],
];

async function lists(make, apps) {
  const link = await make(apps).open();
  try {
    const capabilities = link.era === LEGACY ? link.initialize.capabilities
      : (await link.request("server/discover")).capabilities;
    const tools = (await link.request("tools/list")).tools;
    const resources = (await link.request("resources/list")).resources;
    const read = await link.request("resources/read", { uri: VIEW }).then((r) => r, (e) => ({ code: e.code, message: e.message, data: e.data }));
    return { capabilities, tools, resources, read };
  } finally {
    await link.close();
  }
}

// The declared answers less what the extension adds must be the plain ones.
function withoutApps({ capabilities, tools, resources }) {
  const caps = structuredClone(capabilities);
  delete caps.extensions;
  const plainTools = tools.map((t) => {
    const { _meta, ...rest } = t;
    return rest;
  });
  return { capabilities: caps, tools: plainTools, resources: resources.filter((r) => r.uri !== VIEW) };
}

for (const [label, make, offered] of CARRIERS) {
  test(`${label}: the declaration adds ${offered ? "the view and the links to it, and nothing else" : "nothing"}`, async () => {
    const plain = await lists(make, false);
    const declared = await lists(make, true);
    assert.deepEqual(plain.resources, []);
    assert.equal(plain.read.message, "Resource not found");
    assert.deepEqual(plain.read.data, { uri: VIEW });
    assert.ok(plain.tools.every((t) => t._meta === undefined));
    assert.equal(plain.capabilities.extensions, undefined);
    if (!offered) return assert.deepEqual(declared, plain);

    const legacy = label.endsWith(LEGACY);
    const stripped = withoutApps(declared);
    // A 2025-06-18 server states no resources until it has one to offer.
    if (legacy) delete stripped.capabilities.resources;
    assert.deepEqual(stripped, { capabilities: plain.capabilities, tools: plain.tools, resources: plain.resources });
    assert.deepEqual(declared.capabilities.extensions, { [EXTENSION]: {} });
    if (legacy) assert.deepEqual(declared.capabilities.resources, {});
    assert.deepEqual(declared.tools.filter((t) => t._meta).map((t) => [t.name, t._meta]),
      LINKED.map((name) => [name, { ui: { resourceUri: VIEW } }]));
    assert.deepEqual(declared.resources.map(({ uri, mimeType, _meta }) => ({ uri, mimeType, _meta })),
      [{ uri: VIEW, mimeType: MIME, _meta: { ui: { csp: { connectDomains: [], resourceDomains: [] }, prefersBorder: true } } }]);
    const [content] = declared.read.contents;
    assert.equal(content.uri, VIEW);
    assert.equal(content.mimeType, MIME);
    assert.match(content.text, /^<!DOCTYPE html>/);
    assert.doesNotMatch(content.text, /<!--@|@PLUGIN_TIME_VERSION@|\b(src|href)=|https?:\/\//, "no marker left, nothing fetched");
  });
}

// What counts as a declaration: the extension with this view's MIME type.
test("only a declaration naming the view's MIME type counts", async () => {
  const CASES = [
    ["the MIME type", { mimeTypes: [MIME] }, true],
    ["among others", { mimeTypes: ["text/uri-list", MIME] }, true],
    ["another MIME type", { mimeTypes: ["text/html"] }, false],
    ["no MIME types", {}, false],
    ["MIME types not a list", { mimeTypes: MIME }, false],
    ["not an object", true, false],
  ];
  const link = new StdioLink(exe, env, MODERN, false);
  try {
    for (const [label, settings, offered] of CASES) {
      link.capabilities = { extensions: { [EXTENSION]: settings } };
      const { resources } = await link.request("resources/list");
      assert.equal(resources.length, offered ? 1 : 0, label);
    }
  } finally {
    await link.close();
  }
});

// A stdio session remembers what its last initialize declared.
test("stdio, 2025-06-18: a second initialize without the declaration ends the view's offer", async () => {
  const link = await new StdioLink(exe, env, LEGACY, true).open();
  try {
    assert.equal((await link.request("resources/list")).resources.length, 1);
    await link.request("initialize", { protocolVersion: LEGACY, capabilities: {}, clientInfo: { name: "t", version: "1" } });
    assert.deepEqual((await link.request("resources/list")).resources, []);
  } finally {
    await link.close();
  }
});

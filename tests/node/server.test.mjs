// plugin_time behind a real web server (lighttpd as CGI or FastCGI, or
// nginx over FastCGI; see host.mjs): the page, every action, the statuses,
// the node password from each source, POST bodies and the hub route.
import { test, before, after, describe } from "node:test";
import assert from "node:assert/strict";
import { HAS_HUB, startHost } from "./host.mjs";
import { VERSION, ZONE_COUNT } from "./program_facts.mjs";

const NOW = "2025-06-01T12:00:00Z";
const UTC_NOW = {
  ok: true, timezone: "UTC", datetime: "2025-06-01T12:00:00+00:00", day_of_week: "Sunday",
  is_dst: false, utc_offset: "+00:00", abbreviation: "UTC",
};

describe("without a node password", () => {
  let host;
  before(async () => (host = await startHost({ TZ: "UTC", KD_TIME_NOW: NOW })));
  after(() => host.stop());

  test("the page with its security headers", async () => {
    const r = await fetch(`${host.base}/plugin_time`);
    assert.equal(r.status, 200);
    assert.equal(r.headers.get("content-type"), "text/html; charset=utf-8");
    assert.equal(r.headers.get("x-frame-options"), "SAMEORIGIN");
    assert.match(r.headers.get("content-security-policy"), /^default-src 'none'; script-src 'unsafe-inline';/);
    const html = await r.text();
    assert.ok(html.endsWith("</body></html>\n"));
    assert.ok(!html.includes("\x01") && !html.includes("\x02"));
  });

  test("each action", async () => {
    const get = async (q) => (await fetch(`${host.base}/plugin_time?${q}`)).json();
    assert.deepEqual(await get("action=current"), UTC_NOW);
    assert.deepEqual(await get("action=now&timezone=UTC"), UTC_NOW);
    const conv = await get("action=convert&time=09%3A00&source_timezone=America%2FNew_York&target_timezone=Asia%2FKolkata");
    assert.equal(conv.target.datetime, "2025-06-01T18:30:00+05:30");
    assert.equal((await get("action=ago&days_ago=1")).datetime, "2025-05-31T12:00:00+00:00");
    const zones = await get("action=zones");
    assert.equal(zones.count, ZONE_COUNT);
    assert.equal(zones.zones.length, ZONE_COUNT);
    assert.deepEqual((await get("action=tools")).tools.map((t) => t.name), ["get_current_time", "convert_time", "get_time_ago"]);
    assert.deepEqual(await get("action=info"), { ok: true, id: "plugin_time", version: VERSION, kind: "mcp", mcp: true, zones: ZONE_COUNT, local: "UTC" });
  });

  test("statuses 400 and 413, and a tool error as 200", async () => {
    let r = await fetch(`${host.base}/plugin_time?action=bogus`);
    assert.equal(r.status, 400);
    assert.deepEqual(await r.json(), { ok: false, error: "unknown action" });
    r = await fetch(`${host.base}/plugin_time`, { method: "POST", body: "x".repeat(1048576) });
    assert.equal(r.status, 413);
    assert.deepEqual(await r.json(), { ok: false, error: "request body too large" });
    r = await fetch(`${host.base}/plugin_time?action=current&timezone=Nowhere`);
    assert.equal(r.status, 200);
    assert.equal((await r.json()).ok, false);
  });

  test("POST bodies carry the action and the arguments", async () => {
    const r = await fetch(`${host.base}/plugin_time`, {
      method: "POST", headers: { "content-type": "application/json" },
      body: JSON.stringify({ action: "convert", time: "02:30", source_timezone: "Europe/London", target_timezone: "UTC" }),
    });
    const body = await r.json();
    assert.equal(body.ok, true);
    assert.equal(body.source.datetime, "2025-06-01T02:30:00+01:00");
    const limit = await fetch(`${host.base}/plugin_time`, {
      method: "POST", body: JSON.stringify({ action: "info", pad: "p".repeat(1048575 - 34) }),
    });
    assert.equal(limit.status, 200);
  });

  test("the hub route: page, forwarded actions, discovery list", { skip: !HAS_HUB && "no hub on this host" }, async () => {
    const page = await fetch(`${host.base}/plugins?plugin=time&node=alpha&id=7`);
    assert.match(await page.text(), /<title>time<\/title>/);
    const info = await (await fetch(`${host.base}/plugins?plugin=time&action=current&node=alpha&timezone=UTC`)).json();
    assert.deepEqual(info, UTC_NOW);
    const list = await (await fetch(`${host.base}/plugins?plugin=`)).json();
    assert.equal(list.plugins[0].name, "time");
    assert.equal((await (await fetch(`${host.base}/plugins`)).json()).plugins.length, 1);
  });
});

describe("with a node password", () => {
  let host;
  const pwd = "s3 cr+t";
  before(async () => (host = await startHost({ TZ: "UTC", KD_TIME_NOW: NOW, VANTO_PASSWORD: pwd })));
  after(() => host.stop());

  test("refused without it, the page included", async () => {
    const urls = ["/plugin_time", "/plugin_time?action=info", ...(HAS_HUB ? ["/plugins?plugin=time&action=info"] : [])];
    for (const url of urls) {
      const r = await fetch(host.base + url);
      assert.equal(r.status, 401, url);
      assert.deepEqual(await r.json(), { ok: false, error: "invalid node password" });
    }
    const wrong = await fetch(`${host.base}/plugin_time?action=info`, { headers: { authorization: "bearer s3 cr+t" } });
    assert.equal(wrong.status, 401);
  });

  test("admitted by header, by Bearer and by pwd", async () => {
    const ok = async (url, headers = {}) => {
      const r = await fetch(host.base + url, { headers });
      assert.equal(r.status, 200, url);
      return r.json();
    };
    assert.equal((await ok("/plugin_time?action=info", { "x-vanto-password": pwd })).ok, true);
    assert.equal((await ok("/plugin_time?action=info", { authorization: `Bearer  ${pwd}` })).ok, true);
    assert.equal((await ok(`/plugin_time?action=info&pwd=${encodeURIComponent(pwd)}`)).ok, true);
  });
});

// The executable as a CGI program: the environment and body a web server
// gives, the whole reply checked byte for byte. The same cases run again
// through FastCGI (PLUGIN_TIME_CGI_VIA=fastcgi), where the bytes must match.
#include <gtest/gtest.h>

#include "expected_catalogue.h"
#include "fastcgi_client.h"
#include "expected_http.h"
#include "expected_time.h"
#include "program_facts.h"
#include "run_process.h"

namespace {

// The API reply for the current-time action in UTC at the clock cgi() fixes; every request that
// falls through to that action gets exactly this, ending in the newline each reply carries.
const std::string kUtcNow = "{\"ok\":true," + reading_members({"UTC", "2025-06-01T12:00:00+00:00", "Sunday", false, "+00:00", "UTC"}) + "}\n";


// A request as the cases write it: the defaults make a bodiless GET, and set_length false leaves
// CONTENT_LENGTH to extra so a case can give an empty, negative, non-numeric or oversized value.
struct Request {
  Request(std::string q = "", std::string m = "GET", std::string b = "", Env e = {}, bool set = true)
      : query(std::move(q)), method(std::move(m)), body(std::move(b)), extra(std::move(e)), set_length(set) {}
  std::string query, method, body;
  Env extra;
  bool set_length;  // CONTENT_LENGTH = the body's size
};

// Runs one request through run_cgi_request with TZ and KD_TIME_NOW fixed, so every reading is the
// same on each run. CONTENT_LENGTH is added only for a non-empty body when set_length holds, so an
// empty body arrives with no length at all; extra is applied last and can override any variable
// set above.
ProcessResult cgi(const Request &req) {
  Env env = {{"TZ", "UTC"}, {"KD_TIME_NOW", "2025-06-01T12:00:00Z"}, {"QUERY_STRING", req.query},
             {"REQUEST_METHOD", req.method}, {"GATEWAY_INTERFACE", "CGI/1.1"}};
  if (req.set_length && !req.body.empty()) env["CONTENT_LENGTH"] = std::to_string(req.body.size());
  for (const auto &[k, v] : req.extra) env[k] = v;
  return run_cgi_request(env, req.body);
}

// A page is recognised by the HTML header block at its start, a size over 10000 bytes and the
// closing tags at its end; 15 is the length of "</body></html>\n", its 14 characters plus the
// newline, compared from size minus 15.
bool is_page(const std::string &out) {
  return out.rfind(kHtmlHeaders, 0) == 0 && out.size() > 10000 &&
         out.compare(out.size() - 15, 15, "</body></html>\n") == 0;
}

}  // namespace

// An empty expected text means the page. The cases pin routing: an action in the query beats one
// in the body; a GET body is never read; a non-string body action, an empty action or a
// differently cased key gives the page, while a differently cased action value is a 400;
// format=json is matched anywhere in the query, so xformat=jsonp also yields the current-time
// reply; now is answered as current.
TEST(Cgi, RoutingAndReplies) {
  // Arguments: a body integer beats the query value, but a body real such as 1.5 is not an
  // integer, so the query's days_ago=5 is used and the reading lands on a Tuesday five days back
  // instead of a Friday two days back; a body that is not JSON leaves the query arguments in
  // force.
  struct Case {
    const char *label;
    // CONTENT_LENGTH cases: an empty, negative or non-numeric value means no body is read and the
    // page comes back; a leading number is taken, so 17abc reads all 17 bytes of
    // {"action":"info"}; a length past the body reads what there is; a value too large for the
    // limit is refused with 413.
    Request req;
    std::string out;  // empty: the page
  } cases[] = {
      {"info", {"action=info"}, kInfo},
      {"tools", {"action=tools"}, kJsonHeaders + "{\"ok\":true,\"tools\":" + expected_catalogue("UTC") + "}\n"},
      {"query wins over body", {"action=info", "POST", "{\"action\":\"zones\"}"}, kInfo},
      {"body action", {"", "POST", "{\"action\":\"info\"}"}, kInfo},
      {"GET body is not read", {"", "GET", "{\"action\":\"info\"}"}, ""},
      {"non-string body action", {"", "POST", "{\"action\":5}"}, ""},
      {"null body action with format=json", {"format=json", "POST", "{\"action\":null}"}, kJsonHeaders + kUtcNow},
      {"format=json substring", {"xformat=jsonp"}, kJsonHeaders + kUtcNow},
      {"empty action", {"action="}, ""},
      {"empty action, format=json", {"action=&format=json"}, kJsonHeaders + kUtcNow},
      {"key case", {"Action=zones"}, ""},
      {"action case", {"action=Zones"}, status_error("400 Bad Request", "unknown action")},
      {"now is current", {"action=now"}, kJsonHeaders + kUtcNow},
      {"tool error is a 200", {"action=current&timezone=Mars"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: No time zone found with key Mars\"}\n"},
      {"body arguments", {"", "POST", "{\"timezone\":\"Asia/Tokyo\",\"action\":\"current\"}"},
       kJsonHeaders + "{\"ok\":true," + reading_members({"Asia/Tokyo", "2025-06-01T21:00:00+09:00", "Sunday", false, "+09:00", "JST"}) + "}\n"},
      {"body integer beats query", {"action=ago&days_ago=5", "POST", "{\"days_ago\":2}"},
       kJsonHeaders + "{\"ok\":true," +
           reading_members({"UTC", "2025-05-30T12:00:00+00:00", "Friday", false, "+00:00", "UTC"}) + "}\n"},
      {"body real falls back to query", {"action=ago&days_ago=5", "POST", "{\"days_ago\":1.5}"},
       kJsonHeaders + "{\"ok\":true," +
           reading_members({"UTC", "2025-05-27T12:00:00+00:00", "Tuesday", false, "+00:00", "UTC"}) + "}\n"},
      {"query days_ago=abc", {"action=ago&days_ago=abc"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"empty body timezone", {"action=current", "POST", "{\"timezone\":\"\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name is empty\"}\n"},
      {"body not JSON", {"action=current&timezone=UTC", "POST", "not json"}, kJsonHeaders + kUtcNow},
      {"content length empty", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", ""}}, false}, ""},
      {"content length negative", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "-5"}}, false}, ""},
      {"content length not a number", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "abc"}}, false}, ""},
      {"content length 12abc", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "17abc"}}, false}, kInfo},
      {"content length larger than the body", {"", "POST", "{\"action\":\"info\"}", {{"CONTENT_LENGTH", "900"}}, false}, kInfo},
      {"content length huge", {"", "POST", "x", {{"CONTENT_LENGTH", "99999999999999999999"}}, false},
       status_error("413 Payload Too Large", "request body too large")},
      {"zones", {"action=zones"}, ""},  // checked below
  };
  // Every case, the 400 and 413 replies included, must end the process with status 0 and nothing
  // on standard error: faults are reported in the HTTP reply, not by the exit status.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const ProcessResult r = cgi(c.req);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The zone list is long, so only its head (the count, the local zone UTC and the first two
    // names) and its last name are pinned.
    if (std::string(c.label) == "zones") {
      EXPECT_EQ(r.out.rfind(kJsonHeaders + "{\"ok\":true,\"count\":" + kZoneCount + ",\"local\":\"UTC\",\"zones\":[\"Africa/Abidjan\",\"Africa/Accra\",", 0), 0u);
      EXPECT_TRUE(r.out.ends_with(",\"Zulu\"]}\n")) << r.out.substr(r.out.size() - 20);
    } else if (c.out.empty()) {
      EXPECT_TRUE(is_page(r.out)) << r.out.substr(0, 300);
    } else {
      EXPECT_EQ(r.out, c.out);
    }
  }
}

// The page for an empty query: no 0x01 or 0x02 byte may reach the output, the title is followed
// directly by the style block opening with the background variable, and the theme hook is set
// before the page closes.
TEST(Cgi, PageHasBothBlocksAndNoMarkers) {
  const ProcessResult r = cgi({""});
  ASSERT_TRUE(is_page(r.out));
  EXPECT_EQ(r.out.find('\x01'), std::string::npos);
  EXPECT_EQ(r.out.find('\x02'), std::string::npos);
  const size_t title = r.out.find("<title>time</title>\n<style>\n:root{--bg:#000000");
  EXPECT_NE(title, std::string::npos);
  EXPECT_NE(r.out.find("window.kdApplyTheme=apply;"), std::string::npos);
  EXPECT_LT(r.out.find("window.kdApplyTheme"), r.out.find("</body></html>"));
}

TEST(Cgi, BodyLimitAndBytesUnaltered) {
  const std::string prefix = "{\"action\":\"current\",\"timezone\":\"UTC\",\"pad\":\"";
  // 1048575 bytes, one under 1 MiB, is the largest body accepted: the pad is sized so prefix, pad
  // and the closing quote and brace add up to exactly that, and one more p makes 1048576 and a
  // 413.
  std::string body = prefix + std::string(1048575 - prefix.size() - 2, 'p') + "\"}";
  // Guards the arithmetic: if the prefix changes, the pad must still bring the total to the limit.
  ASSERT_EQ(body.size(), 1048575u);
  EXPECT_EQ(cgi({"", "POST", body}).out, kJsonHeaders + kUtcNow);
  body.insert(body.end() - 2, 'p');
  EXPECT_EQ(cgi({"", "POST", body}).out, status_error("413 Payload Too Large", "request body too large"));
  // CR LF is JSON white space; a 0x1A after the JSON makes the body invalid,
  // so the page comes back. A text-mode read would stop at 0x1A and answer info.
  EXPECT_EQ(cgi({"", "POST", "{\"action\":\r\n\"info\"}\r\n"}).out, kInfo);
  EXPECT_TRUE(is_page(cgi({"", "POST", "{\"action\":\"info\"}\x1a"}).out));
}

// With a node password set, a missing credential is a 401 for an action, for the page, and for a
// body over the limit, so the password is checked before the body length. Accepted credentials
// shown here: the password header, and an Authorization Bearer value with extra spaces around it.
TEST(Cgi, NodePassword) {
  const Env pw = {{"VANTO_PASSWORD", "s3cret"}};
  auto with = [&](Env extra) {
    extra.insert(pw.begin(), pw.end());
    return extra;
  };
  EXPECT_EQ(cgi({"action=info", "GET", "", with({})}).out, kUnauthorized);
  EXPECT_EQ(cgi({"", "GET", "", with({})}).out, kUnauthorized);  // the page is guarded too
  EXPECT_EQ(cgi({"", "POST", "x", with({{"CONTENT_LENGTH", "2000000"}}), false}).out, kUnauthorized);
  EXPECT_EQ(cgi({"action=info", "GET", "", with({{"HTTP_X_VANTO_PASSWORD", "s3cret"}})}).out, kInfo);
  EXPECT_EQ(cgi({"action=info", "GET", "", with({{"HTTP_AUTHORIZATION", "  Bearer  s3cret"}})}).out, kInfo);
  EXPECT_EQ(cgi({"action=info&pwd=s3cret"}).out, kInfo);  // no password set: anything passes
  // With a password set, a matching pwd query argument is accepted as well.
  EXPECT_EQ(cgi({"action=info&pwd=s3cret", "GET", "", with({})}).out, kInfo);
  // A wrong pwd alongside a lowercase bearer header is refused with 401.
  EXPECT_EQ(cgi({"action=info&pwd=wrong", "GET", "", with({{"HTTP_AUTHORIZATION", "bearer s3cret"}})}).out,
            kUnauthorized);
}

// Bad input is refused or reported, never replaced by a default. Every query argument is checked
// for UTF-8, even one the action does not use, and the checks run in a fixed argument order, so
// time is named before source_timezone whatever order the query gives. Overlong encodings fail the
// check. A zone name of 95 letters followed by an é is cut before the é, never inside it, so the
// error names only the 95 letters.
TEST(Cgi, HostileArgumentsAreRefusedNotDefaulted) {
  const std::string a95(95, 'A');
  const std::string key95 = "Invalid timezone: No time zone found with key " + a95;
  struct Case {
    const char *label;
    Request req;
    std::string out;
  } cases[] = {
      {"unused argument not UTF-8", {"action=current&timezone=Asia/Tokyo&time=%ff"},
       status_error("400 Bad Request", "argument time is not valid UTF-8")},
      {"checked in argument order: time before source_timezone", {"action=convert&source_timezone=%FF&time=%FF"},
       status_error("400 Bad Request", "argument time is not valid UTF-8")},
      {"zone not UTF-8", {"action=ago&days_ago=5&timezone=%ff"},
       status_error("400 Bad Request", "argument timezone is not valid UTF-8")},
      {"overlong encoding", {"action=current&timezone=%c0%af"},
       status_error("400 Bad Request", "argument timezone is not valid UTF-8")},
      {"zone key cut between characters", {"action=current&timezone=" + a95 + "%C3%A9"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"" + key95 + "\"}\n"},
      {"number with an encoded NUL", {"action=ago&days_ago=1%00junk"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"body number with an escaped NUL", {"action=ago", "POST", "{\"days_ago\":\"1\\u0000junk\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"days_ago must be an integer (whole number)\"}\n"},
      {"zone with an encoded NUL", {"action=current&timezone=Europe/Berlin%00x"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name contains a NUL byte\"}\n"},
      {"body zone with an escaped NUL", {"action=current", "POST", "{\"timezone\":\"UTC\\u0000x\"}"},
       kJsonHeaders + "{\"ok\":false,\"error\":\"Invalid timezone: the name contains a NUL byte\"}\n"},
      {"action with an encoded NUL", {"action=info%00x"}, status_error("400 Bad Request", "unknown action")},
      {"body action with an escaped NUL", {"", "POST", "{\"action\":\"info\\u0000x\"}"},
       status_error("400 Bad Request", "unknown action")},
  };
  // An encoded or escaped NUL never shortens a value: it makes days_ago not an integer, a zone
  // name an error of its own, and an action unknown.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cgi(c.req).out, c.out);
  }
}

// The pwd argument must equal the password byte for byte: a NUL with more after it, a prefix, or
// 255 matching bytes followed by anything all fail, so nothing is compared only up to a cut-off.
TEST(Cgi, PasswordMustMatchInFull) {
  const std::string long_pw(255, 'p');
  struct Case {
    const char *label;
    std::string password, pwd;
    bool pass;
  } cases[] = {
      {"exact", "s3cret", "s3cret", true},
      {"encoded NUL and more", "s3cret", "s3cret%00anything", false},
      {"prefix", "s3cret", "s3cre", false},
      {"255 bytes exact", long_pw, long_pw, true},
      {"255 bytes and more", long_pw, long_pw + "x", false},
      {"255 bytes and much more", long_pw, long_pw + std::string(300, 'q'), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // The password is set for each case; every reply is either the info reply or the 401.
    const ProcessResult r = cgi({"action=info&pwd=" + c.pwd, "GET", "", {{"VANTO_PASSWORD", c.password}}});
    EXPECT_EQ(r.out, c.pass ? kInfo : kUnauthorized);
  }
}

// With standard output closed, as when the web server has gone away, the page, the zone list and a
// tool error still end the process with status 0.
TEST(Cgi, WebServerThatWentAwayEndsNothing) {
  for (const char *query : {"", "action=zones", "action=current&timezone=Mars"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(run_with_closed_stdout(plugin_time_exe(), {}, {{"TZ", "UTC"}, {"QUERY_STRING", query}}, ""), 0);
  }
}

// The MCP endpoint (PATH_INFO /mcp): each check in its order, both protocol
// eras, exact status lines, headers and bodies.
TEST(Cgi, McpEndpoint) {
  // The modern era carries the protocol version and client capabilities in params._meta; the
  // defaults set in the loop below send the matching MCP-Protocol-Version and Mcp-Method headers.
  const std::string meta =
      "\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
      "\"io.modelcontextprotocol/clientCapabilities\":{}}";
  const std::string list = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"prompts/list\",\"params\":{" + meta + "}}";
  // A tools/call that fails inside the tool because days_ago -1 is out of range, so the reply is a
  // result with isError, not a JSON-RPC error.
  const std::string call = "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"get_time_ago\","
                           "\"arguments\":{\"days_ago\":-1}," + meta + "}}";
  // Every reply of the endpoint varies by Origin, whether one came or not.
  const std::string kVary = "Vary: Origin\r\n";
  // The status line appears only when a status is given; without one the CGI default of 200 holds.
  // The Vary header always comes before the JSON headers.
  const auto reply = [&](const std::string &status, const std::string &body) {
    return (status.empty() ? "" : "Status: " + status + "\r\n") + kVary + kJsonHeaders + body + "\n";
  };
  // Transport refusals: code -32600 with no id member; extra carries headers such as Allow between
  // the status line and Vary.
  const auto refusal = [&](const std::string &status, const std::string &extra, const std::string &message) {
    return "Status: " + status + "\r\n" + extra + kVary + kJsonHeaders +
           "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":-32600,\"message\":\"" + message + "\"}}\n";
  };
  // A JSON-RPC error for a request whose id was read, so the id is echoed as the JSON text given
  // (a number, a string, or null).
  const auto error = [&](const std::string &status, const std::string &id, int code, const std::string &message) {
    return reply(status, "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"error\":{\"code\":" + std::to_string(code) +
                             ",\"message\":\"" + message + "\"}}");
  };
  // The expected modern-era prompts/list result: an empty list plus resultType, ttlMs, cacheScope
  // and the server's name and version under _meta.
  const std::string prompts =
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"resultType\":\"complete\",\"prompts\":[],\"ttlMs\":300000,"
      "\"cacheScope\":\"private\",\"_meta\":{\"io.modelcontextprotocol/serverInfo\":{\"name\":\"time-server\","
      "\"version\":\"" + kVersion + "\"}}}}";
  const std::string not_post = "Method not allowed: the MCP endpoint takes one JSON-RPC message per POST";
  // Follows Access-Control-Allow-Origin on each reply granted to an origin, so the page may read
  // WWW-Authenticate and Allow.
  const std::string kGrantRest = "Access-Control-Expose-Headers: WWW-Authenticate, Allow\r\n";
  // A modern client's malformed message gets an error with no id member at all, not a null id; a
  // legacy one keeps id null, as the batch case shows.
  const auto no_id = [&](const std::string &status, int code, const std::string &message) {
    return reply(status, "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}}");
  };
  // resources/read of a URI the server does not have: a -32602 error carrying the URI, sent with
  // status 200.
  const std::string read = "{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"resources/read\",\"params\":{\"uri\":\"time://utc\"," + meta + "}}";
  // Every Host or Origin failure gets this same 403, so the reply does not say which check failed.
  const std::string forbidden = refusal("403 Forbidden", "", "Forbidden: the Host or Origin header names a host this node does not serve");
  const std::string mismatch = "Header mismatch: ";
  // The refusal for a repeated version or method header; the password header has its own wording.
  const std::string twice =
      refusal("400 Bad Request", "", "Bad request: the MCP-Protocol-Version and Mcp-Method headers may be sent once each");
  // Order of checks, as the cases show: Host and Origin come first, before the password, and so do
  // the method (405), the media type (415) and a preflight; then the password (401 with
  // WWW-Authenticate and the plain ok false body); the id's type is checked before the protocol
  // version. A modern method not found is a 404, a legacy one stays 200; notifications and client
  // responses get 202 with no body.
  struct Case {
    const char *label;
    std::string method, body;
    // Mcp-Name is compared with the body's tool name or resource URI; a =?base64?...?= value is
    // decoded strictly, so junk after the padding or missing padding is a mismatch (-32020), not a
    // match.
    Env extra;
    // The legacy initialize answers with the legacy version the server supports whatever its
    // header asked, and its instructions name the local zone, hence TZ in that case.
    std::string out;
  } cases[] = {
      {"modern list", "POST", list, {}, reply("", prompts)},
      {"content type with parameters", "POST", list, {{"CONTENT_TYPE", "application/JSON; charset=utf-8"}}, reply("", prompts)},
      {"the node's own name, with a port", "POST", list,
       {{"HTTP_HOST", "node.example:8443"}, {"HTTP_ORIGIN", "https://Node.Example:8443"}},
       "Access-Control-Allow-Origin: https://Node.Example:8443\r\n" + kGrantRest + reply("", prompts)},
      {"IPv6 loopback", "POST", list, {{"HTTP_HOST", "[::1]:80"}, {"HTTP_ORIGIN", "http://[::1]"}},
       "Access-Control-Allow-Origin: http://[::1]\r\n" + kGrantRest + reply("", prompts)},
      {"a session id is ignored", "POST", list, {{"HTTP_MCP_SESSION_ID", "abc"}}, reply("", prompts)},
      {"wrong password", "POST", list, {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_AUTHORIZATION", "Bearer nope"}},
       "Status: 401 Unauthorized\r\nWWW-Authenticate: Bearer realm=\"plugin_time\"\r\n" + kVary + kJsonHeaders +
           "{\"ok\":false,\"error\":\"invalid node password\"}\n"},
      {"bearer password", "POST", list, {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_AUTHORIZATION", "Bearer s3cret"}}, reply("", prompts)},
      {"rebinding: both name the attacker", "POST", list, {{"HTTP_HOST", "evil.example"}, {"HTTP_ORIGIN", "http://evil.example"}}, forbidden},
      {"foreign origin", "POST", list, {{"HTTP_ORIGIN", "http://evil.example"}}, forbidden},
      {"origin of another scheme", "POST", list, {{"HTTP_ORIGIN", "null"}}, forbidden},
      {"no Host", "POST", list, {{"HTTP_HOST", ""}}, forbidden},
      {"a listed name's prefix", "POST", list, {{"HTTP_HOST", "node.exam"}}, forbidden},
      {"GET", "GET", "", {}, refusal("405 Method Not Allowed", "Allow: POST, OPTIONS\r\n", not_post)},
      {"DELETE", "DELETE", "", {}, refusal("405 Method Not Allowed", "Allow: POST, OPTIONS\r\n", not_post)},
      {"text body", "POST", list, {{"CONTENT_TYPE", "text/plain"}},
       refusal("415 Unsupported Media Type", "", "Unsupported media type: the body must be application/json")},
      {"too large", "POST", list, {{"CONTENT_LENGTH", "1048576"}},
       refusal("413 Payload Too Large", "", "Payload too large: the body may have at most 1048575 bytes")},
      // A modern client's malformed messages: the schema has no null id, so none is written.
      {"batch", "POST", "[" + list + "]", {}, no_id("400 Bad Request", -32600, "Invalid request: expected an object")},
      {"not JSON", "POST", "{", {}, no_id("400 Bad Request", -32700, "Parse error: not valid JSON")},
      {"empty body", "POST", "", {}, no_id("400 Bad Request", -32700, "Parse error: not valid JSON")},
      {"invalid UTF-8", "POST", "{\"id\":1,\"method\":\"\xff\"}", {}, no_id("400 Bad Request", -32700, "Parse error: not valid JSON")},
      {"a legacy client's batch keeps its null id", "POST", "[" + list + "]", {{"HTTP_MCP_PROTOCOL_VERSION", ""}},
       error("400 Bad Request", "null", -32600, "Invalid request: expected an object")},
      {"object id, unsupported version: the id is checked first", "POST",
       "{\"jsonrpc\":\"2.0\",\"id\":{\"a\":1},\"method\":\"tools/list\",\"params\":{\"_meta\":"
       "{\"io.modelcontextprotocol/protocolVersion\":\"2099-01-01\"}}}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2099-01-01"}, {"HTTP_MCP_METHOD", "tools/list"}},
       no_id("400 Bad Request", -32600, "Invalid request: id must be a string or an integer")},
      {"jsonrpc 1.0", "POST", "{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"prompts/list\",\"params\":{" + meta + "}}", {},
       error("400 Bad Request", "1", -32600, "Invalid request: jsonrpc must be \\\"2.0\\\"")},
      {"notification", "POST", "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}", {{"HTTP_MCP_PROTOCOL_VERSION", ""}},
       "Status: 202 Accepted\r\n" + kVary + "Cache-Control: no-store\r\n\r\n"},
      {"client response", "POST", "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}", {},
       "Status: 202 Accepted\r\n" + kVary + "Cache-Control: no-store\r\n\r\n"},
      {"modern, no version header", "POST", list, {{"HTTP_MCP_PROTOCOL_VERSION", ""}},
       error("400 Bad Request", "1", -32020, mismatch + "MCP-Protocol-Version header is missing")},
      {"modern, other method header", "POST", list, {{"HTTP_MCP_METHOD", "tools/list"}},
       error("400 Bad Request", "1", -32020, mismatch + "Mcp-Method header value 'tools/list' does not match body value 'prompts/list'")},
      {"version header against the body", "POST", list, {{"HTTP_MCP_PROTOCOL_VERSION", "2025-06-18"}},
       error("400 Bad Request", "1", -32020,
             mismatch + "MCP-Protocol-Version header value '2025-06-18' does not match body value '2026-07-28'")},
      {"tool name in Base64", "POST", call,
       {{"HTTP_MCP_METHOD", "tools/call"}, {"HTTP_MCP_NAME", "=?base64?Z2V0X3RpbWVfYWdv?="}},
       reply("", "{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{\"resultType\":\"complete\",\"content\":[{\"type\":\"text\",\"text\":"
                 "\"days_ago must be between 0 and 365000\"}],\"isError\":true,\"_meta\":{\"io.modelcontextprotocol/serverInfo\":"
                 "{\"name\":\"time-server\",\"version\":\"" + kVersion + "\"}}}}")},
      {"Base64 read strictly: junk after the padding", "POST", call,
       {{"HTTP_MCP_METHOD", "tools/call"}, {"HTTP_MCP_NAME", "=?base64?Z2V0X3RpbWVfYWdv=!!junk?="}},
       error("400 Bad Request", "2", -32020, mismatch + "Mcp-Name header value '=?base64?Z2V0X3RpbWVfYWdv=!!junk?=' does not match body value 'get_time_ago'")},
      {"Base64 read strictly: padding missing", "POST", call,
       {{"HTTP_MCP_METHOD", "tools/call"}, {"HTTP_MCP_NAME", "=?base64?Z2V0X3RpbWVfYWdvAA?="}},
       error("400 Bad Request", "2", -32020, mismatch + "Mcp-Name header value '=?base64?Z2V0X3RpbWVfYWdvAA?=' does not match body value 'get_time_ago'")},
      {"resources/read names its URI", "POST", read, {{"HTTP_MCP_METHOD", "resources/read"}, {"HTTP_MCP_NAME", "time://utc"}},
       reply("", "{\"jsonrpc\":\"2.0\",\"id\":10,\"error\":{\"code\":-32602,\"message\":\"Resource not found\","
                 "\"data\":{\"uri\":\"time://utc\"}}}")},
      {"resources/read without Mcp-Name", "POST", read, {{"HTTP_MCP_METHOD", "resources/read"}},
       error("400 Bad Request", "10", -32020, mismatch + "Mcp-Name header is missing")},
      {"tool name header differs", "POST", call,
       {{"HTTP_MCP_METHOD", "tools/call"}, {"HTTP_MCP_NAME", "get_current_time"}},
       error("400 Bad Request", "2", -32020, mismatch + "Mcp-Name header value 'get_current_time' does not match body value 'get_time_ago'")},
      {"modern, method not found", "POST", "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"ping\",\"params\":{" + meta + "}}",
       {{"HTTP_MCP_METHOD", "ping"}}, error("404 Not Found", "3", -32601, "Method not found")},
      {"unsupported version", "POST",
       "{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"tools/list\",\"params\":{\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2099-01-01\"}}}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2099-01-01"}, {"HTTP_MCP_METHOD", "tools/list"}},
       reply("400 Bad Request", "{\"jsonrpc\":\"2.0\",\"id\":4,\"error\":{\"code\":-32022,\"message\":\"Unsupported protocol version\","
                                "\"data\":{\"supported\":[\"2026-07-28\",\"2025-06-18\"],\"requested\":\"2099-01-01\"}}}")},
      {"capabilities missing", "POST",
       "{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"tools/list\",\"params\":{\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\"}}}",
       {{"HTTP_MCP_METHOD", "tools/list"}}, error("400 Bad Request", "5", -32602, "Invalid params: _meta io.modelcontextprotocol/clientCapabilities is required")},
      {"legacy request with its version header", "POST", "{\"jsonrpc\":\"2.0\",\"id\":6,\"method\":\"ping\"}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2025-06-18"}}, reply("", "{\"jsonrpc\":\"2.0\",\"id\":6,\"result\":{}}")},
      {"legacy initialize negotiates whatever its header says", "POST",
       "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"initialize\",\"params\":{\"protocolVersion\":\"2025-11-25\"}}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2025-11-25"}, {"TZ", "UTC"}},
       reply("", "{\"jsonrpc\":\"2.0\",\"id\":9,\"result\":{\"protocolVersion\":\"2025-06-18\",\"capabilities\":{\"tools\":"
                 "{\"listChanged\":false}},\"serverInfo\":{\"name\":\"time-server\",\"version\":\"" + kVersion + "\"},\"instructions\":"
                 "\"IANA timezone queries and wall-clock conversion for three tools: get_current_time, convert_time and "
                 "get_time_ago. Times are resolved from an embedded tz database, so every platform answers identically. "
                 "The server's local timezone is UTC.\"}}")},
      {"legacy, unsupported version header", "POST", "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"ping\"}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2024-11-05"}},
       reply("400 Bad Request", "{\"jsonrpc\":\"2.0\",\"id\":7,\"error\":{\"code\":-32022,\"message\":\"Unsupported protocol version\","
                                "\"data\":{\"supported\":[\"2026-07-28\",\"2025-06-18\"],\"requested\":\"2024-11-05\"}}}")},
      {"legacy, method not found stays 200", "POST", "{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"nope\"}",
       {{"HTTP_MCP_PROTOCOL_VERSION", ""}},
       error("", "8", -32601, "Method not found")},
      // Origin before the password: a foreign page learns nothing, and an
      // origin is exactly scheme://host[:port].
      {"foreign origin, password set", "POST", list, {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_ORIGIN", "http://evil.example"}}, forbidden},
      {"origin with user info", "POST", list, {{"HTTP_ORIGIN", "http://localhost:1@evil.example"}}, forbidden},
      {"two origins", "POST", list, {{"HTTP_ORIGIN", "http://127.0.0.1:18090, http://evil.example"}}, forbidden},
      {"origin with a path", "POST", list, {{"HTTP_ORIGIN", "http://localhost/x"}}, forbidden},
      {"origin with an empty port", "POST", list, {{"HTTP_ORIGIN", "http://localhost:"}}, forbidden},
      {"host with user info", "POST", list, {{"HTTP_HOST", "localhost:1@evil.example"}}, forbidden},
      {"port past the last", "POST", list, {{"HTTP_ORIGIN", "http://localhost:65536"}}, forbidden},
      {"port with a leading zero", "POST", list, {{"HTTP_ORIGIN", "http://localhost:08080"}}, forbidden},
      {"port zero", "POST", list, {{"HTTP_HOST", "127.0.0.1:0"}}, forbidden},
      {"the last port", "POST", list, {{"HTTP_ORIGIN", "http://localhost:65535"}},
       "Access-Control-Allow-Origin: http://localhost:65535\r\n" + kGrantRest + reply("", prompts)},
      // A header sent twice reaches the program as one value, the copies
      // joined by a comma (FastCGI's separate parameters are joined the same way).
      {"Mcp-Method sent twice", "POST", list, {{"HTTP_MCP_METHOD", "prompts/list, prompts/list"}}, twice},
      {"version header sent twice on initialize", "POST", "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"initialize\",\"params\":{}}",
       {{"HTTP_MCP_PROTOCOL_VERSION", "2025-06-18, 2025-06-18"}}, twice},
      {"password header sent twice", "POST", list, {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_X_VANTO_PASSWORD", "s3cret, s3cret"}},
       refusal("400 Bad Request", "", "Bad request: the password header may be sent once")},
      {"method before the password", "GET", "", {{"VANTO_PASSWORD", "s3cret"}},
       refusal("405 Method Not Allowed", "Allow: POST, OPTIONS\r\n", not_post)},
      {"media type before the password", "POST", list, {{"VANTO_PASSWORD", "s3cret"}, {"CONTENT_TYPE", "text/plain"}},
       refusal("415 Unsupported Media Type", "", "Unsupported media type: the body must be application/json")},
      // CORS: the preflight before the password, the grant on every reply to an allowed origin.
      {"preflight from an allowed origin", "OPTIONS", "",
       {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_ORIGIN", "http://localhost:6274"}},
       "Status: 204 No Content\r\nAccess-Control-Allow-Origin: http://localhost:6274\r\n"
       "Access-Control-Allow-Methods: POST\r\nAccess-Control-Allow-Headers: Authorization, Content-Type, "
       "Last-Event-ID, MCP-Protocol-Version, Mcp-Method, Mcp-Name, Mcp-Session-Id, X-Vanto-Password\r\n"
       "Access-Control-Max-Age: 600\r\nVary: Origin\r\nCache-Control: no-store\r\n\r\n"},
      {"OPTIONS without an origin", "OPTIONS", "", {},
       "Status: 204 No Content\r\nAllow: POST, OPTIONS\r\n" + kVary + "Cache-Control: no-store\r\n\r\n"},
      {"preflight from a foreign origin", "OPTIONS", "", {{"HTTP_ORIGIN", "http://evil.example"}}, forbidden},
      {"allowed origin's POST", "POST", list, {{"HTTP_ORIGIN", "http://localhost:6274"}},
       "Access-Control-Allow-Origin: http://localhost:6274\r\n" + kGrantRest + kVary + kJsonHeaders + prompts + "\n"},
      {"allowed origin, wrong password", "POST", list,
       {{"HTTP_ORIGIN", "http://localhost:6274"}, {"VANTO_PASSWORD", "s3cret"}},
       "Status: 401 Unauthorized\r\nWWW-Authenticate: Bearer realm=\"plugin_time\"\r\n"
       "Access-Control-Allow-Origin: http://localhost:6274\r\n" + kGrantRest + kVary + kJsonHeaders +
           "{\"ok\":false,\"error\":\"invalid node password\"}\n"},
      {"allowed origin's notification", "POST", "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}",
       {{"HTTP_ORIGIN", "http://localhost:6274"}, {"HTTP_MCP_PROTOCOL_VERSION", ""}},
       "Status: 202 Accepted\r\nAccess-Control-Allow-Origin: http://localhost:6274\r\n" + kGrantRest + kVary +
           "Cache-Control: no-store\r\n\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // A modern prompts/list from a loopback host unless the case says otherwise;
    // an empty value leaves the variable unset.
    Env extra = {{"PATH_INFO", "/mcp"}, {"CONTENT_TYPE", "application/json"}, {"HTTP_HOST", "127.0.0.1:8080"},
                 {"PLUGIN_TIME_MCP_HOSTS", " other.example, node.example:443"},
                 {"HTTP_MCP_PROTOCOL_VERSION", "2026-07-28"}, {"HTTP_MCP_METHOD", "prompts/list"}};
    // Case values replace the defaults, so a case lists only what it changes.
    for (const auto &[k, v] : c.extra) extra[k] = v;
    // Dropping empty values lets a case unset a default: an empty HTTP_HOST means no Host header
    // at all (403), and an empty MCP-Protocol-Version makes the request legacy-era.
    for (auto it = extra.begin(); it != extra.end();) it = it->second.empty() ? extra.erase(it) : std::next(it);
    const ProcessResult r = cgi({"", c.method, c.body, extra});
    // The process exits 0 for every reply, refusals included.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
  }
  // /mcp/ is the endpoint too; any other path under /mcp is a JSON 404, and
  // every other path is the CGI face as ever.
  const Env endpoint = {{"PATH_INFO", "/mcp/"}, {"CONTENT_TYPE", "application/json"}, {"HTTP_HOST", "localhost"},
                        {"HTTP_MCP_PROTOCOL_VERSION", "2026-07-28"}, {"HTTP_MCP_METHOD", "prompts/list"}};
  EXPECT_EQ(cgi({"", "POST", list, endpoint}).out, reply("", prompts));
  // The paths below start with /mcp in some letter case but are neither /mcp nor /mcp/, and each
  // gets this JSON 404 instead of the page.
  const std::string not_found = "Status: 404 Not Found\r\n" + kVary + kJsonHeaders +
                                "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":-32600,\"message\":\"Not found: the MCP endpoint is /mcp\"}}\n";
  for (const char *path : {"/mcp/x", "/MCP", "/Mcp/", "/mcp%2f", "/mcpx"}) {
    SCOPED_TRACE(path);
    Env at = endpoint;
    at["PATH_INFO"] = path;
    EXPECT_EQ(cgi({"", "POST", list, at}).out, not_found);
  }
  // The password is checked before the path: a GET to /mcp/x with a password set and no credential
  // gets the plain 401, not the 404.
  EXPECT_EQ(cgi({"", "GET", "", {{"PATH_INFO", "/mcp/x"}, {"VANTO_PASSWORD", "s3cret"}}}).out, kUnauthorized);
  EXPECT_TRUE(is_page(cgi({"", "GET", "", {{"PATH_INFO", "/other"}}}).out));
  // /m is not under /mcp, so the action still routes as on the plain CGI face.
  EXPECT_EQ(cgi({"action=info", "GET", "", {{"PATH_INFO", "/m"}}}).out, kInfo);
}

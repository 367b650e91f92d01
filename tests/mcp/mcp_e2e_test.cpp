// MCP sessions against the real executable over pipes: exact reply bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_catalogue.h"
#include "expected_time.h"
#include "program_facts.h"
#include "run_process.h"
#include "text/json_doc.h"

namespace {

// The fixed clock and zone make the tool replies exact bytes, and they make the server's local
// zone UTC in the instructions.
const Env kEnv = {{"TZ", "UTC"}, {"KD_TIME_NOW", "2025-06-01T12:00:00Z"}};

// Runs the executable once per call, with --mcp and the whole input on standard input. Each call
// is a new process, so no state carries between calls. Every run must exit 0 and write nothing to
// standard error.
std::string serve(const std::string &input) {
  const ProcessResult r = run_process(plugin_time_exe(), {"--mcp"}, kEnv, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  return r.out;
}

// The id is JSON text as it will appear, such as a number, null or a quoted string. The message is
// inserted as it is, so any quotes in it must already be escaped.
std::string err(const std::string &id, int code, const std::string &message) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"error\":{\"code\":" + std::to_string(code) +
         ",\"message\":\"" + message + "\"}}\n";
}
std::string ok(const std::string &id, const std::string &result) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"result\":" + result + "}\n";
}

// A line that does not parse gets id null, since no id could be read from it.
const std::string kParseError = err("null", -32700, "Parse error: not valid JSON");

const std::string kInstructions =
    "\"IANA timezone queries and wall-clock conversion for three tools: get_current_time, convert_time and "
    "get_time_ago. Times are resolved from an embedded tz database, so every platform answers identically. The "
    "server's local timezone is UTC.\"";

// The 2026-07-28 era's instructions: four tools, and the names and forms they take.
const std::string kModernInstructions =
    "\"Time-zone queries and wall-clock conversion for four tools: get_current_time, convert_time, get_time_ago and "
    "get_time_span. Zones may be named as people write them: Region/City (America/New_York), a city (Tokyo), a "
    "Windows zone id, an abbreviation that names one zone (JST), or a UTC offset (+05:30); times as H:MM, HH:MM, "
    "HH:MM:SS or 12-hour (9:30pm); dates as YYYY-MM-DD. A name that may mean several zones (IST) is answered with "
    "the zones it may mean and their offsets, never a guess. Times are resolved from an embedded tz database, so "
    "every platform answers identically. The server's local timezone is UTC.\"";

// A request of the stateless revision: its version and capabilities in _meta.
const std::string kModernMeta =
    "\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
    "\"io.modelcontextprotocol/clientCapabilities\":{}}";
// The given params members come first, then a comma only when there are any, then _meta. For
// example, modern("1", "ping") gives params holding only _meta.
std::string modern(const std::string &id, const std::string &method, const std::string &params = "") {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"method\":\"" + method + "\",\"params\":{" + params +
         (params.empty() ? "" : ",") + kModernMeta + "}}\n";
}
// A modern result: resultType first, the method's members, the caching hints
// of a cacheable result, and the server's identity last.
std::string modern_ok(const std::string &id, const std::string &members, bool cacheable) {
  // Cacheable results carry a five-minute ttlMs (300000 ms) with private scope.
  return ok(id, "{\"resultType\":\"complete\"," + members +
                    (cacheable ? ",\"ttlMs\":300000,\"cacheScope\":\"private\"" : "") +
                    ",\"_meta\":{\"io.modelcontextprotocol/serverInfo\":{\"name\":\"time-server\",\"version\":\"" + kVersion + "\"}}}");
}
// No params at all, so no _meta, which is the legacy form of a request.
std::string legacy(const std::string &id, const std::string &method) {
  return "{\"jsonrpc\":\"2.0\",\"id\":" + id + ",\"method\":\"" + method + "\"}\n";
}

}  // namespace

// Each case is a separate run, and out is its whole standard output, so "" means nothing was
// written. Notifications, client responses and empty lines get no reply. A line that is not one
// JSON object with nothing after it is a parse error. A batch array is refused as an invalid
// request. Of duplicate keys, the first counts.
TEST(Mcp, ProtocolCases) {
  struct Case {
    const char *label;
    std::string in, out;
  } cases[] = {
      {"notification", "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n", ""},
      {"tools/call without id runs nothing",
       "{\"jsonrpc\":\"2.0\",\"method\":\"tools/call\",\"params\":{\"name\":\"get_current_time\"}}\n", ""},
      {"missing method with id", "{\"id\":5}\n", err("5", -32600, "Invalid request: missing method")},
      {"missing method, no id", "{}\n", err("null", -32600, "Invalid request: missing method")},
      {"client response", "{\"id\":5,\"result\":{}}\n{\"id\":5,\"error\":null}\n", ""},
      {"method not a string", "{\"id\":\"a\",\"method\":42}\n", err("\"a\"", -32600, "Invalid request: missing method")},
      {"first method counts", "{\"id\":1,\"method\":42,\"method\":\"ping\"}\n", err("1", -32600, "Invalid request: missing method")},
      {"null id", "{\"id\":null,\"method\":\"ping\"}\n", ok("null", "{}")},
      {"duplicate id: first wins", "{\"id\":1,\"id\":2,\"method\":\"ping\"}\n", ok("1", "{}")},
      {"object and array ids", "{\"id\":{\"a\":[1,2]},\"method\":\"ping\"}\n{\"id\":[true],\"method\":\"ping\"}\n",
       ok("{\"a\":[1,2]}", "{}") + ok("[true]", "{}")},
      {"string id with escapes", "{\"id\":\"a\\\"b\",\"method\":\"ping\"}\n", ok("\"a\\\"b\"", "{}")},
      {"case-sensitive method", "{\"id\":1,\"method\":\"Ping\"}\n", err("1", -32601, "Method not found")},
      {"batch", "[{\"id\":1,\"method\":\"ping\"}]\n", err("null", -32600, "Invalid request: expected an object")},
      {"params missing", "{\"id\":1,\"method\":\"tools/call\",\"params\":{}}\n", err("1", -32602, "tools/call needs params.name")},
      {"params an array", "{\"id\":1,\"method\":\"tools/call\",\"params\":[]}\n", err("1", -32602, "tools/call needs params.name")},
      {"unknown tool", "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"nope\"}}\n", err("1", -32602, "Unknown tool: nope")},
      {"unknown tool name escaped", "{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"a\\\"b\"}}\n",
       err("1", -32602, "Unknown tool: a\\\"b")},
      {"trailing garbage", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"} x\n", kParseError},
      {"comment", "{\"id\":1,\"method\":\"ping\"} // hi\n", kParseError},
      {"only spaces", "   \n", kParseError},
      {"only a CR", "\r\n", kParseError},
      {"CR LF line", "{\"id\":3,\"method\":\"ping\"}\r\n", ok("3", "{}")},
      {"empty lines", "\n\n\n", ""},
      {"no final LF", "{\"id\":9,\"method\":\"ping\"}", ok("9", "{}")},
      {"end of input at once", "", ""},
      {"not JSON", "hello\n", kParseError},
      {"invalid UTF-8", "{\"id\":1,\"method\":\"\xff\"}\n", kParseError},
      {"NUL inside", std::string("{\"id\":1,") + '\0' + "\"method\":\"ping\"}\n", kParseError},
      {"empty lists", "{\"id\":1,\"method\":\"resources/list\"}\n{\"id\":2,\"method\":\"resources/templates/list\"}\n"
                      "{\"id\":3,\"method\":\"prompts/list\"}\n",
       ok("1", "{\"resources\":[]}") + ok("2", "{\"resourceTemplates\":[]}") + ok("3", "{\"prompts\":[]}")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(serve(c.in), c.out);
  }
}

// The cursor in tools/list is accepted, and the whole catalogue still comes back.
TEST(Mcp, InitializeAndToolsList) {
  const std::string init =
      "{\"protocolVersion\":\"2025-06-18\",\"capabilities\":{\"tools\":{\"listChanged\":false}},"
      "\"serverInfo\":{\"name\":\"time-server\",\"version\":\"" + kVersion + "\"},\"instructions\":" + kInstructions + "}";
  // Both requests go in one run, so the replies come back in request order, one per line.
  const std::string out = serve(
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{}}\n"
      "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/list\",\"params\":{\"cursor\":\"x\"}}\n");
  // The output is split at the first line feed, so each reply is compared with its own expected
  // line.
  const size_t nl = out.find('\n');
  EXPECT_EQ(out.substr(0, nl + 1), ok("1", init));
  EXPECT_EQ(out.substr(nl + 1), ok("2", "{\"tools\":" + expected_catalogue("UTC") + "}"));
}

// The stateless revision beside the legacy one: each method and error of a
// modern request, with the same method asked the legacy way next to it.
TEST(Mcp, ModernRevision) {
  // This refusal has no id member at all, unlike the lines err() builds.
  const std::string kBadId =
      "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":-32600,\"message\":\"Invalid request: id must be a string or an integer\"}}\n";
  const std::string tokyo = reading_json({"Asia/Tokyo", "2025-06-01T21:00:00+09:00", "Sunday", false, "+09:00", "JST"});
  const std::string call_tokyo = "\"name\":\"get_current_time\",\"arguments\":{\"timezone\":\"Asia/Tokyo\"}";
  const std::string tokyo_members = "\"content\":[{\"type\":\"text\",\"text\":" + quoted_json(tokyo) +
                                    "}],\"isError\":false,\"structuredContent\":" + tokyo;
  // Start of the error data of an unsupported version: the versions the server supports, then the
  // one that was requested.
  const std::string versions = "{\"supported\":[\"2026-07-28\",\"2025-06-18\"],\"requested\":";
  // Builds a tools/list request with id 1 whose _meta holds exactly the given members. Each case
  // below varies the version and the capabilities this way.
  const auto meta = [](const std::string &members) {
    return "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/list\",\"params\":{\"_meta\":{" + members + "}}}\n";
  };
  struct Case {
    const char *label;
    std::string in, out;
  } cases[] = {
      {"discover", modern("1", "server/discover"),
       modern_ok("1", "\"supportedVersions\":[\"2026-07-28\",\"2025-06-18\"],"
                      "\"capabilities\":{\"tools\":{},\"resources\":{},\"prompts\":{}},"
                      "\"instructions\":" + kModernInstructions, true)},
      {"discover without _meta", legacy("1", "server/discover"),
       err("1", -32602, "Invalid params: _meta io.modelcontextprotocol/protocolVersion is required")},
      {"tools/list, legacy", legacy("\"a\"", "tools/list"), ok("\"a\"", "{\"tools\":" + expected_catalogue("UTC") + "}")},
      {"tools/call", modern("2", "tools/call", call_tokyo), modern_ok("2", tokyo_members, false)},
      {"tools/call, legacy", "{\"id\":2,\"method\":\"tools/call\",\"params\":{" + call_tokyo + "}}\n",
       ok("2", "{" + tokyo_members + "}")},
      {"tools/call, tool error", modern("3", "tools/call", "\"name\":\"get_time_ago\",\"arguments\":{\"days_ago\":-1}"),
       modern_ok("3", "\"content\":[{\"type\":\"text\",\"text\":\"days_ago must be between 0 and 365000\"}],\"isError\":true",
                 false)},
      {"tools/call, unknown tool", modern("4", "tools/call", "\"name\":\"nope\""), err("4", -32602, "Unknown tool: nope")},
      {"tools/call, arguments not an object", modern("5", "tools/call", "\"name\":\"get_time_ago\",\"arguments\":5"),
       err("5", -32602, "Invalid params: arguments must be an object")},
      {"empty lists",
       modern("6", "resources/list") + modern("7", "resources/templates/list") + modern("8", "prompts/list"),
       modern_ok("6", "\"resources\":[]", true) + modern_ok("7", "\"resourceTemplates\":[]", true) +
           modern_ok("8", "\"prompts\":[]", true)},
      {"not in this revision", modern("9", "ping") + modern("10", "logging/setLevel") + modern("11", "subscriptions/listen"),
       err("9", -32601, "Method not found") + err("10", -32601, "Method not found") + err("11", -32601, "Method not found")},
      {"ping, legacy", legacy("9", "ping"), ok("9", "{}")},
      {"unsupported version",
       meta("\"io.modelcontextprotocol/protocolVersion\":\"2025-11-25\",\"io.modelcontextprotocol/clientCapabilities\":{}"),
       "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32022,\"message\":\"Unsupported protocol version\",\"data\":" +
           versions + "\"2025-11-25\"}}}\n"},
      {"version not a string", meta("\"io.modelcontextprotocol/protocolVersion\":20260728"),
       err("1", -32602, "Invalid params: _meta io.modelcontextprotocol/protocolVersion must be a string")},
      {"capabilities missing", meta("\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\""),
       err("1", -32602, "Invalid params: _meta io.modelcontextprotocol/clientCapabilities is required")},
      {"capabilities not an object",
       meta("\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\",\"io.modelcontextprotocol/clientCapabilities\":[]"),
       err("1", -32602, "Invalid params: _meta io.modelcontextprotocol/clientCapabilities must be an object")},
      {"the legacy version named in _meta",
       meta("\"io.modelcontextprotocol/protocolVersion\":\"2025-06-18\""),
       ok("1", "{\"tools\":" + expected_catalogue("UTC") + "}")},
      {"null id", modern("null", "tools/list"), kBadId},
      // The id is judged before the era, so no refusal echoes an id the
      // schema forbids; the modern envelope also needs jsonrpc "2.0".
      {"object id, unsupported version",
       "{\"jsonrpc\":\"2.0\",\"id\":{\"a\":1},\"method\":\"tools/list\",\"params\":{\"_meta\":"
       "{\"io.modelcontextprotocol/protocolVersion\":\"2099-01-01\"}}}\n", kBadId},
      {"fractional id, capabilities missing",
       "{\"jsonrpc\":\"2.0\",\"id\":2.5,\"method\":\"tools/list\",\"params\":{\"_meta\":"
       "{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\"}}}\n", kBadId},
      {"jsonrpc 1.0 or none",
       "{\"jsonrpc\":\"1.0\",\"id\":13,\"method\":\"tools/list\",\"params\":{" + kModernMeta + "}}\n"
       "{\"id\":14,\"method\":\"tools/list\",\"params\":{" + kModernMeta + "}}\n",
       err("13", -32600, "Invalid request: jsonrpc must be \\\"2.0\\\"") +
           err("14", -32600, "Invalid request: jsonrpc must be \\\"2.0\\\"")},
      // No resources and no prompts: reading one is not found, as each era says it.
      {"resources/read and prompts/get",
       modern("15", "resources/read", "\"uri\":\"time://utc\"") +
           "{\"jsonrpc\":\"2.0\",\"id\":16,\"method\":\"resources/read\",\"params\":{\"uri\":\"a\\\"b\"}}\n" +
           modern("17", "prompts/get", "\"name\":\"p\"") + legacy("18", "prompts/get") + modern("19", "resources/read"),
       "{\"jsonrpc\":\"2.0\",\"id\":15,\"error\":{\"code\":-32602,\"message\":\"Resource not found\",\"data\":{\"uri\":\"time://utc\"}}}\n"
       "{\"jsonrpc\":\"2.0\",\"id\":16,\"error\":{\"code\":-32002,\"message\":\"Resource not found\",\"data\":{\"uri\":\"a\\\"b\"}}}\n" +
           err("17", -32602, "Unknown prompt: p") + err("18", -32602, "prompts/get needs params.name") +
           err("19", -32602, "resources/read needs params.uri")},
      {"notifications get no reply",
       "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/cancelled\",\"params\":{\"requestId\":1," + kModernMeta + "}}\n",
       ""},
      {"initialize is a method the modern revision removed", modern("12", "initialize"),
       err("12", -32601, "Method not found")},
  };
  // Each case runs in its own process, so no case's reply depends on another.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(serve(c.in), c.out);
  }
  // Stateless: an initialize before a modern request changes nothing.
  const std::string list = modern("1", "prompts/list"), init = legacy("2", "initialize");
  // Each serve call is a fresh process, so the right side is each message answered alone. Equal
  // bytes show that the initialize between the two lists changes nothing for the later modern
  // request.
  EXPECT_EQ(serve(list + init + list), serve(list) + serve(init) + serve(list));
}

TEST(Mcp, ToolCalls) {
  // The expected Tokyo reading at the fixed clock, used both as structuredContent and, quoted, as
  // the text content.
  const std::string r = reading_json({"Asia/Tokyo", "2025-06-01T21:00:00+09:00", "Sunday", false, "+09:00", "JST"});
  EXPECT_EQ(serve("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"tools/call\",\"params\":{\"name\":\"get_current_time\","
                  "\"arguments\":{\"timezone\":\"Asia/Tokyo\"}}}\n"),
            ok("7", "{\"content\":[{\"type\":\"text\",\"text\":" + quoted_json(r) +
                        "}],\"isError\":false,\"structuredContent\":" + r + "}"));
  // No jsonrpc member here, and a legacy request is still answered. An argument out of range is a
  // tool error inside a result, not a JSON-RPC error.
  EXPECT_EQ(serve("{\"id\":8,\"method\":\"tools/call\",\"params\":{\"name\":\"get_time_ago\",\"arguments\":{\"days_ago\":400000}}}\n"),
            ok("8", "{\"content\":[{\"type\":\"text\",\"text\":\"days_ago must be between 0 and 365000\"}],\"isError\":true}"));
  // Arguments null: none, so the local zone. Arguments of any other type than
  // an object: refused with the request's id, and no tool runs.
  EXPECT_NE(serve("{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"get_current_time\",\"arguments\":null}}\n")
                .find("\"structuredContent\":{\"timezone\":\"UTC\""),
            std::string::npos);
  // Each of these argument values is refused in the same way, including an empty array and a
  // string that looks like a query.
  for (const char *args : {"[1]", "\"days_ago=5\"", "5", "true", "[]"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(serve(std::string("{\"id\":\"x\",\"method\":\"tools/call\",\"params\":{\"name\":\"get_time_ago\",\"arguments\":") +
                    args + "}}\n"),
              err("\"x\"", -32602, "Invalid params: arguments must be an object"));
  }
}

TEST(Mcp, OverlongLineIsCutAndTheNextIsRead) {
  // A 2,000,000-byte pad makes one line too long. It gets a single parse error, and the line after
  // it is still answered.
  std::string input = "{\"id\":1,\"method\":\"ping\",\"pad\":\"" + std::string(2000000, 'x') + "\"}\n";
  input += "{\"id\":2,\"method\":\"ping\"}\n";
  EXPECT_EQ(serve(input), kParseError + ok("2", "{}"));
  // A line of exactly 1,048,575 bytes is kept whole.
  std::string exact = "{\"id\":3,\"method\":\"ping\",\"pad\":\"";
  // The pad is sized so the whole line, with its two closing bytes, is exactly 1048575 bytes
  // before the line feed.
  exact += std::string(1048575 - exact.size() - 2, 'y') + "\"}";
  ASSERT_EQ(exact.size(), 1048575u);
  EXPECT_EQ(serve(exact + "\n"), ok("3", "{}"));
  // The densest JSON of that length (a value every two bytes) is read in the
  // memory set aside for it, so its id comes back with the answer.
  std::string dense = "{\"id\":4,\"method\":\"ping\",\"params\":{\"p\":[0";
  while (dense.size() < 1048575 - 3) dense += ",0";
  dense += "]}}";
  ASSERT_EQ(dense.size(), 1048575u);
  EXPECT_EQ(serve(dense + "\n"), ok("4", "{}"));
}

// A long session of good and bad messages. Under the sanitizer build this is
// also the leak check: LeakSanitizer makes a leaking run exit non-zero and
// write to standard error.
TEST(Mcp, ThousandsOfMixedRequests) {
  // A convert_time call that succeeds. call_bad names a zone that does not exist, which gives a
  // tool error.
  const std::string call_ok =
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"convert_time\","
      "\"arguments\":{\"time\":\"12:00\",\"source_timezone\":\"Asia/Tokyo\",\"target_timezone\":\"UTC\"}}}\n";
  const std::string call_bad =
      "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"get_time_ago\","
      "\"arguments\":{\"timezone\":\"Nowhere\"}}}\n";
  std::string input;
  // Each round sends eleven lines: a ping, text that is not JSON, a notification, the two tool
  // calls, tools/list, an unknown method, an unknown tool, an array, a client response and an
  // initialize.
  for (int i = 0; i < 1500; ++i) {
    input += "{\"id\":" + std::to_string(i) + ",\"method\":\"ping\"}\nnot json\n{\"method\":\"x\"}\n";
    input += call_ok + call_bad + "{\"id\":3,\"method\":\"tools/list\"}\n{\"id\":4,\"method\":\"nope\"}\n";
    input += "{\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"nope\"}}\n[1]\n{\"id\":[],\"result\":1}\n";
    input += "{\"id\":6,\"method\":\"initialize\"}\n";
  }
  const std::string out = serve(input);
  size_t lines = 0, ping_replies = 0, tool_errors = 0;
  // Lines are counted by line feed, so a final line without one would not be counted.
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = out.substr(at, nl - at);
    ++lines;
    // In each round only the ping's result is the empty object, so this counts ping replies.
    if (line.find(",\"result\":{}}") != std::string::npos) ++ping_replies;
    // Only call_bad gives a tool error in a round, so one is expected per round.
    if (line.find("\"isError\":true") != std::string::npos) ++tool_errors;
  }
  EXPECT_EQ(lines, 1500u * 9);  // every message but the notification and the client response
  EXPECT_EQ(ping_replies, 1500u);
  EXPECT_EQ(tool_errors, 1500u);
}

TEST(Mcp, NamesCompareInFullAndRepliesStayUtf8) {
  const std::string call = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":";
  // The key is 95 letters followed by a two-byte character. The error names only the 95 letters,
  // so the cut falls before the character, not inside it.
  const std::string a95(95, 'A');
  struct Case {
    const char *label;
    std::string in, out;
  } cases[] = {
      {"method with an escaped NUL", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\\u0000garbage\"}\n",
       err("1", -32601, "Method not found")},
      {"tools/call with an escaped NUL",
       "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\\u0000x\",\"params\":{\"name\":\"get_current_time\"}}\n",
       err("1", -32601, "Method not found")},
      {"tool name with an escaped NUL", call + "{\"name\":\"get_current_time\\u0000x\"}}\n",
       err("1", -32602, "Unknown tool: get_current_time\\u0000x")},
      {"number with an escaped NUL",
       call + "{\"name\":\"get_time_ago\",\"arguments\":{\"days_ago\":\"1\\u0000junk\"}}}\n",
       ok("1", "{\"content\":[{\"type\":\"text\",\"text\":\"days_ago must be an integer (whole number)\"}],"
               "\"isError\":true}")},
      {"zone key cut between characters",
       call + "{\"name\":\"get_current_time\",\"arguments\":{\"timezone\":\"" + a95 + "\xc3\xa9\"}}}\n",
       ok("1", "{\"content\":[{\"type\":\"text\",\"text\":\"Invalid timezone: No time zone found with key " + a95 +
                   "\"}],\"isError\":true}")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(serve(c.in), c.out);
  }
}

TEST(Mcp, HostThatQuitsEarlyEndsNothing) {
  // Replies to a reader that has gone fail and are dropped; the server reads
  // on to the end of its input and exits 0.
  std::string input;
  for (int i = 0; i < 50; ++i) input += "{\"id\":" + std::to_string(i) + ",\"method\":\"tools/list\"}\n";
  // Only the exit status is checked, since the replies have nowhere to go.
  EXPECT_EQ(run_with_closed_stdout(plugin_time_exe(), {"--mcp"}, kEnv, input), 0);
}

// The 2026-07-28 catalogue: four tools, each with a title, a description of
// the names and forms it takes, read-only hints, and the JSON Schema (2020-12)
// of its structuredContent; the legacy catalogue stays as it was (above).
TEST(Mcp, ModernCatalogue) {
  // A modern tools/list, read back as JSON to check the shape of each tool rather than its exact
  // bytes.
  const std::string out = serve(modern("1", "tools/list"));
  const json_doc_ptr doc(yyjson_read(out.data(), out.size(), 0));
  // If the reply did not parse, the root is null, and the assertion below fails with the output
  // shown.
  yyjson_val *tools = yyjson_ptr_get(yyjson_doc_get_root(doc.get()), "/result/tools");
  ASSERT_TRUE(yyjson_is_arr(tools)) << out;
  std::vector<std::string> names;
  size_t i, max;
  yyjson_val *tool;
  yyjson_arr_foreach(tools, i, max, tool) {
    names.push_back(yyjson_get_str(yyjson_obj_get(tool, "name")));
    SCOPED_TRACE(names.back());
    EXPECT_GT(yyjson_get_len(yyjson_obj_get(tool, "title")), 0u);
    EXPECT_STREQ(yyjson_get_str(yyjson_ptr_get(tool, "/outputSchema/$schema")), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_TRUE(yyjson_get_bool(yyjson_ptr_get(tool, "/annotations/readOnlyHint")));
    const std::string description = yyjson_get_str(yyjson_obj_get(tool, "description"));
    // get_time_span's description is checked for a different phrase from the other three tools.
    EXPECT_NE(description.find(names.back() == "get_time_span" ? "ISO 8601" : "people write"), std::string::npos);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"get_current_time", "convert_time", "get_time_ago", "get_time_span"}));
  // Index 1 is convert_time, by the order checked just above.
  yyjson_val *convert = yyjson_arr_get(tools, 1);
  EXPECT_TRUE(yyjson_is_obj(yyjson_ptr_get(convert, "/inputSchema/properties/date")));
  // The schema declares UTC as the default source zone, matching the server's local zone in this
  // environment.
  EXPECT_STREQ(yyjson_get_str(yyjson_ptr_get(convert, "/inputSchema/properties/source_timezone/default")), "UTC");
}

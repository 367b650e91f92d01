// A request leaves nothing behind in a FastCGI process: for every kind of
// request, each probe answered right after it, on the same kept connection,
// gets the bytes the probe gets from a fresh process.
#include <gtest/gtest.h>

#include "fastcgi_client.h"

namespace {

// Both the fresh servers and the shared one start from this environment, so a probe's bytes can
// differ only by what an earlier request left in the process. The fixed clock keeps time-dependent
// replies equal between the two.
const Env kProcess = {{"TZ", "UTC"}, {"KD_TIME_NOW", "2025-06-01T12:00:00Z"}};

// One request as the test sends it: a label for the trace, the FastCGI parameters, and the bytes
// given as the request body.
struct Request {
  const char *label;
  Env params;
  std::string body;
};

// Sets CONTENT_LENGTH to the body's byte count, so the server reads exactly that body. For
// example, a body of "{}" gives "2". A CONTENT_LENGTH already in params is replaced.
Env with_length(Env params, const std::string &body) {
  params["CONTENT_LENGTH"] = std::to_string(body.size());
  return params;
}

const std::string kModernCall =
    R"({"jsonrpc":"2.0","id":"m","method":"tools/call","params":{"name":"get_current_time","arguments":)"
    R"({"timezone":"Asia/Tokyo"},"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
    R"("io.modelcontextprotocol/clientCapabilities":{}}}})";
// A POST to the MCP endpoint with a JSON type and a local host. It is the base of the legacy
// initialize and the probe's call, and a copy of it is extended for the modern call.
const Env kMcp = {{"PATH_INFO", "/mcp"}, {"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/json"},
                  {"HTTP_HOST", "localhost"}};

// Every kind of request: what each sets (a password, a body, arguments, an
// origin, an era, a refusal) is what a probe would show if it stayed.
std::vector<Request> kinds() {
  // The copy leaves kMcp unchanged for the legacy initialize and for the probe's MCP call.
  Env modern = kMcp;
  modern.insert({{"HTTP_MCP_PROTOCOL_VERSION", "2026-07-28"}, {"HTTP_MCP_METHOD", "tools/call"},
                 {"HTTP_MCP_NAME", "get_current_time"}, {"HTTP_ORIGIN", "http://localhost:6274"}});
  // The process is given a password, and the request carries the same value. In this entry it is
  // in the query; in the next entry it is in a header.
  Env password = {{"QUERY_STRING", "action=info&pwd=s3cret"}, {"VANTO_PASSWORD", "s3cret"}};
  Env header = {{"QUERY_STRING", "action=info"}, {"VANTO_PASSWORD", "s3cret"}, {"HTTP_X_VANTO_PASSWORD", "s3cret"}};
  const std::string args = R"({"action":"convert","time":"09:00","source_timezone":"Asia/Tokyo","target_timezone":"Europe/Paris","timezone":"Asia/Tokyo","days_ago":3})";
  // Some entries differ from their probes only in what could be left behind. One sends a body
  // longer than its CONTENT_LENGTH, so the bytes past 5 stay unread on the input. Others are
  // refused for their size, or carry a 300000-byte parameter.
  return {
      {"the page", {}, ""},
      {"each action", {{"QUERY_STRING", "action=ago&timezone=Asia%2FTokyo&days_ago=2"}}, ""},
      {"a POST body with every argument", with_length({{"REQUEST_METHOD", "POST"}}, args), args},
      {"a body longer than its length", {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "5"}}, R"({"action":"zones"})"},
      {"the password in the query", password, ""},
      {"the password header", header, ""},
      {"a wrong password", {{"VANTO_PASSWORD", "s3cret"}, {"HTTP_AUTHORIZATION", "Bearer no"}}, ""},
      {"a body too large", {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "2000000"}}, ""},
      {"parameters too large", {{"HTTP_X_FILLER", std::string(300000, 'x')}}, ""},
      {"a modern MCP call from a page", with_length(modern, kModernCall), kModernCall},
      {"a legacy MCP initialize", with_length(kMcp, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"),
       R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"},
      {"an MCP refusal", with_length(Env{{"PATH_INFO", "/mcp"}, {"REQUEST_METHOD", "POST"}}, "{}"), "{}"},
      {"a path under /mcp", {{"PATH_INFO", "/mcp/x"}}, ""},
  };
}

// What a request that leaves nothing behind cannot tell from a fresh start.
std::vector<Request> probes() {
  // No arguments, so the tool answers from its defaults, which would show any argument or zone a
  // previous call left set.
  const std::string legacy_call =
      R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_current_time","arguments":{}}})";
  return {
      {"info", {{"QUERY_STRING", "action=info"}}, ""},
      {"a POST whose body names no argument", with_length({{"REQUEST_METHOD", "POST"}, {"QUERY_STRING", "action=current"}}, "{}"), "{}"},
      {"a GET that asks for JSON", {{"QUERY_STRING", "format=json"}, {"REQUEST_METHOD", "GET"}, {"CONTENT_LENGTH", "3"}}, ""},
      {"an MCP call without arguments", with_length(kMcp, legacy_call), legacy_call},
  };
}

}  // namespace

TEST(FastCgi, NothingOfAnyRequestReachesTheNext) {
  // One fresh server per probe gives the reference bytes. A non-empty reference keeps an empty
  // reply from matching an empty one.
  std::vector<std::string> fresh;
  for (const Request &p : probes()) {
    FastCgiServer server(kProcess);
    fresh.push_back(server.request(p.params, p.body).out);
    ASSERT_FALSE(fresh.back().empty()) << p.label;
  }
  // A single server takes every kind and probe in turn on one connection. Each probe therefore
  // follows everything sent before it, not only the kind just ahead of it.
  FastCgiServer server(kProcess);
  for (const Request &k : kinds()) {
    // Index i pairs each probe with its reference in fresh, which was filled in the same order
    // from probes().
    for (size_t i = 0; i < probes().size(); ++i) {
      const Request p = probes()[i];
      SCOPED_TRACE(std::string(k.label) + ", then " + p.label);
      // The kind's own reply is only required to be non-empty; its content is not compared.
      ASSERT_FALSE(server.request(k.params, k.body).out.empty());
      EXPECT_EQ(server.request(p.params, p.body).out, fresh[i]);
    }
  }
  // After all the requests, the server process must still exit with status 0.
  EXPECT_EQ(server.stop(), 0);
}

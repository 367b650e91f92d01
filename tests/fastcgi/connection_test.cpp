// A FastCGI connection in-process: records in, records out, for what a web
// server may pass in ways the other suites cannot (a parameter sent twice,
// as nginx passes a header sent twice) and for the edges of a request's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fastcgi/connection.h"
#include "fastcgi_records.h"

namespace {

constexpr uint8_t kBegin = 1, kAbort = 2, kParams = 4, kStdin = 5;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string length_byte(size_t n) { return std::string(1, static_cast<char>(n)); }  // names and values < 128 bytes

// A request whose parameters come in this order, repeats included.
std::string request(uint16_t id, const Pairs &params, const std::string &body = "", uint16_t role = 1) {
  std::string pairs;
  for (const auto &[name, value] : params) pairs += length_byte(name.size()) + length_byte(value.size()) + name + value;
  return fastcgi_record(kBegin, id, {0, static_cast<char>(role), 1, 0, 0, 0, 0, 0}) + fastcgi_record(kParams, id, pairs) +
         fastcgi_record(kParams, id, "") + (body.empty() ? "" : fastcgi_record(kStdin, id, body)) +
         fastcgi_record(kStdin, id, "");
}

struct Bytes {
  std::string in, out;
  size_t at = 0;
};

// Serves the input on one connection and returns each request's reply.
std::vector<FastCgiReply> serve(const std::string &input, uint16_t requests) {
  Bytes bytes{input, {}};
  fcgi_io io;
  io.context = &bytes;
  io.read = [](void *context, char *buf, size_t n) {
    Bytes &b = *static_cast<Bytes *>(context);
    const size_t take = std::min(n, b.in.size() - b.at);
    std::memcpy(buf, b.in.data() + b.at, take);
    b.at += take;
    return take;
  };
  io.write = [](void *context, const char *buf, size_t n) {
    static_cast<Bytes *>(context)->out.append(buf, n);
    return true;
  };
  fcgi_serve_connection(io);
  std::vector<FastCgiReply> replies(requests);
  for (const FastCgiRecord &r : fastcgi_records(bytes.out))
    if (r.id >= 1 && r.id <= requests) fastcgi_take(&replies[r.id - 1], r, r.id);
  return replies;
}

std::string status_line(const std::string &out) {
  return out.rfind("Status: ", 0) == 0 ? out.substr(0, out.find('\r')) : "200";
}

}  // namespace

TEST(FastCgiConnection, AHeaderPassedTwiceIsJudgedWhole) {
  const Pairs mcp = {{"PATH_INFO", "/mcp"}, {"REQUEST_METHOD", "POST"}, {"CONTENT_TYPE", "application/json"},
                     {"HTTP_HOST", "localhost"}, {"CONTENT_LENGTH", "40"}};
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  const auto with = [&](const Pairs &more) {
    Pairs all = mcp;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  struct Case {
    const char *label;
    Pairs params;
    std::string status;
  } cases[] = {
      {"Origin, the allowed one first", with({{"HTTP_ORIGIN", "http://localhost"}, {"HTTP_ORIGIN", "http://evil.example"}}),
       "Status: 403 Forbidden"},
      {"Origin, the foreign one first", with({{"HTTP_ORIGIN", "http://evil.example"}, {"HTTP_ORIGIN", "http://localhost"}}),
       "Status: 403 Forbidden"},
      {"Mcp-Method", with({{"HTTP_MCP_METHOD", "ping"}, {"HTTP_MCP_METHOD", "ping"}}), "Status: 400 Bad Request"},
      {"MCP-Protocol-Version",
       with({{"HTTP_MCP_PROTOCOL_VERSION", "2025-06-18"}, {"HTTP_MCP_PROTOCOL_VERSION", "2025-06-18"}}),
       "Status: 400 Bad Request"},
      {"the password header", with({{"VANTO_PASSWORD", "pw"}, {"HTTP_X_VANTO_PASSWORD", "pw"}, {"HTTP_X_VANTO_PASSWORD", "pw"}}),
       "Status: 400 Bad Request"},
      {"the password header on the JSON API",
       {{"QUERY_STRING", "action=info"}, {"VANTO_PASSWORD", "pw"}, {"HTTP_AUTHORIZATION", "Bearer pw"}, {"HTTP_AUTHORIZATION", "Bearer pw"}},
       "Status: 400 Bad Request"},
      {"once each, as control", with({{"HTTP_ORIGIN", "http://localhost"}, {"VANTO_PASSWORD", "pw"}, {"HTTP_X_VANTO_PASSWORD", "pw"}}),
       "200"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const auto replies = serve(request(1, c.params, ping), 1);
    EXPECT_EQ(replies[0].protocol_status, 0);
    EXPECT_EQ(status_line(replies[0].out), c.status) << replies[0].out;
  }
}

TEST(FastCgiConnection, ParametersAndBodies) {
  // Another variable sent twice: the first counts, as in an environment.
  EXPECT_NE(serve(request(1, {{"QUERY_STRING", "action=info"}, {"QUERY_STRING", "action=zones"}}), 1)[0].out.find("\"id\":\"plugin_time\""),
            std::string::npos);
  // A body longer than its CONTENT_LENGTH is read to that length.
  const auto cut = serve(request(1, {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "17"}}, R"({"action":"info"}{"action":"zones"})"), 1);
  EXPECT_NE(cut[0].out.find("\"id\":\"plugin_time\""), std::string::npos) << cut[0].out;
  // A role other than the Responder's, an abort mid-body, then a request
  // served on the same connection.
  const std::string aborted = fastcgi_record(kBegin, 2, {0, 1, 1, 0, 0, 0, 0, 0}) +
                              fastcgi_record(kParams, 2, "") + fastcgi_record(kStdin, 2, "{") + fastcgi_record(kAbort, 2, "");
  const auto replies = serve(request(1, {}, "", 2) + aborted + request(3, {{"QUERY_STRING", "action=info"}}), 3);
  EXPECT_EQ(replies[0].protocol_status, 3);  // FCGI_UNKNOWN_ROLE
  EXPECT_EQ(replies[0].out, "");
  EXPECT_EQ(replies[1].protocol_status, 0);
  EXPECT_EQ(replies[1].out, "");
  EXPECT_NE(replies[2].out.find("\"id\":\"plugin_time\""), std::string::npos);
}

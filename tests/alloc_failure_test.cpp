// Memory running out at every allocation in turn. Each tool with both
// envelopes runs with an allocator that fails every allocation after the
// first k, for k = 0, 1, 2, ... until a run needs no more: no exception may
// leave them, nothing may crash, and a tool record never holds both a result
// document and an error. The CGI actions, a POST body and an MCP session in
// both protocol eras run with only allocation k failing, for every k: each
// reply is then either the one given when nothing fails, byte for byte, or
// the whole out-of-memory reply (the CGI 500, or JSON-RPC -32603 for that
// request alone), never a reply cut short, emptied or answered with defaults.
//
// The allocator replaces the C library's malloc family in this executable
// (operator new comes through it too), so it is built without the sanitizers,
// which replace the same functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <string>

#include "tools/envelope.h"
#include "text/json_doc.h"
#include "cgi/cgi.h"
#include "fastcgi/connection.h"
#include "expected_http.h"
#include "fastcgi_records.h"
#include "mcp/protocol.h"
#include "mcp/stdio_transport.h"
#include "mcp_tool_result.h"
#include "tools/tool_table.h"
#include "tz/tz.h"

extern "C" {
void *__libc_malloc(size_t n);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *p, size_t n);
void __libc_free(void *p);
}

namespace {

bool g_armed = false;   // counting only while a run is under test
long g_left = -1;       // allocations still granted; -1: every one (outside a run)
bool g_only_one = false; // only the allocation at g_left fails; the later ones are granted
bool g_refused = false; // an allocation was refused in this run

bool grant() {
  if (!g_armed) return true;
  if (g_left < 0) return true;  // the one refusal has been made
  if (g_left == 0) {
    g_refused = true;
    if (g_only_one) g_left = -1;
    return false;
  }
  --g_left;
  return true;
}

}  // namespace

extern "C" {
void *malloc(size_t n) { return grant() ? __libc_malloc(n) : nullptr; }
void *calloc(size_t n, size_t size) { return grant() ? __libc_calloc(n, size) : nullptr; }
void *realloc(void *p, size_t n) { return grant() ? __libc_realloc(p, n) : nullptr; }
void free(void *p) { __libc_free(p); }
}

namespace {

// Runs body with k allocations granted, for every k until body needs no more
// (only_one: with only allocation k refused). Returns how many runs it took.
long for_every_failure(const std::function<void()> &body, bool only_one = false) {
  g_only_one = only_one;
  for (long k = 0; k < 100000; ++k) {
    g_left = k;
    g_refused = false;
    g_armed = true;
    try {
      body();
    } catch (...) {
      g_armed = false;
      g_left = -1;
      ADD_FAILURE() << "an exception left the run with " << k << " allocations granted";
      return k + 1;
    }
    g_armed = false;
    if (!g_refused) {
      g_left = -1;
      return k + 1;
    }
  }
  g_left = -1;
  ADD_FAILURE() << "the run never finished";
  return 0;
}

// Inside a body: allocations are counted (and may be refused) only while one
// of these lives, so that the test's own strings and files are not.
struct under_test {
  under_test() { g_armed = true; }
  ~under_test() { g_armed = false; }
  under_test(const under_test &) = delete;
  under_test &operator=(const under_test &) = delete;
};

struct ToolCase {
  const char *label;
  tool_id tool;
  const char *args;
};

const ToolCase kToolCases[] = {
    {"current", tool_id::current_time, R"({"timezone":"Europe/Berlin"})"},
    {"current, unknown zone", tool_id::current_time, R"({"timezone":"Mars/Base"})"},
    {"convert", tool_id::conversion, R"({"time":"02:30","source_timezone":"Europe/Berlin","target_timezone":"UTC"})"},
    {"convert, bad time", tool_id::conversion, R"({"time":"9:30"})"},
    {"convert, skipped time", tool_id::conversion, R"({"time":"02:30","source_timezone":"Europe/Berlin"})"},
    {"ago", tool_id::time_ago, R"({"timezone":"Asia/Tokyo","days_ago":1,"hours_ago":"2"})"},
    {"ago, out of range", tool_id::time_ago, R"({"days_ago":400000})"},
};

class MemoryRunsOut : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tz_local_name();  // resolved once per process, before any allocation fails
  }
};

}  // namespace

TEST_F(MemoryRunsOut, ToolsAndEnvelopes) {
  // Both a repeated reading (2025-10-26 02:30 in Berlin) and a skipped one
  // (2025-03-30) are on the list.
  for (const char *now : {"2025-10-26T00:00:00Z", "2025-03-30T00:00:00Z"}) {
    setenv("KD_TIME_NOW", now, 1);
    for (const ToolCase &c : kToolCases) {
      SCOPED_TRACE(std::string(c.label) + " at " + now);
      const json_doc_ptr args(yyjson_read(c.args, std::strlen(c.args), 0));
      ASSERT_TRUE(args);
      const long runs = for_every_failure([&] {
        tool_out o;
        tool_out_init(&o);
        tool_call(tool_of(c.tool), yyjson_doc_get_root(args.get()), &o);
        EXPECT_FALSE(o.doc && o.failed) << "a document and an error at once";
        EXPECT_EQ(o.root != nullptr, o.doc != nullptr);
        const heap_text mcp(mcp_tool_result(&o)), api(tool_api_result(&o));
        if (o.failed && mcp) {
          EXPECT_NE(std::strstr(mcp.get(), "\"isError\":true"), nullptr) << mcp.get();
        }
        tool_free(&o);
      });
      EXPECT_GT(runs, 1);  // the call allocates, so some runs had allocations refused
    }
  }
}

namespace {

constexpr char kMcpOutOfMemory[] = "\"error\":{\"code\":-32603,\"message\":\"Internal error: out of memory\"}}";

// An MCP reply with one allocation refused: the reply given when nothing
// fails, or -32603 for this request, always with its id (requests are read
// in memory set aside for them, so the id is never lost).
void expect_mcp_whole(const std::string &got, const std::string &right, const std::string &id) {
  if (got == right) return;
  EXPECT_EQ(got, "{\"jsonrpc\":\"2.0\",\"id\":" + id + "," + kMcpOutOfMemory) << "right: " << right;
}

std::string mcp_reply(const std::string &line) {
  buf_owner reply;
  std::string_view text;
  {
    const under_test armed;
    text = mcp_handle_message(line.data(), line.size(), &reply).reply;
  }
  return std::string(text);
}

}  // namespace

TEST_F(MemoryRunsOut, McpSessionInBothEras) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  const std::string meta =
      ",\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\","
      "\"io.modelcontextprotocol/clientCapabilities\":{}}";
  const std::string call = R"("name":"convert_time","arguments":{"time":"09:00","target_timezone":"Asia/Kolkata"})";
  const std::string apps_meta =
      R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":)"
      R"({"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":["text/html;profile=mcp-app"]}}}})";
  const std::string session[][2] = {
      {"1", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"},
      {"2", R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"},
      {"3", R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{)" + call + "}}"},
      {"4", R"({"jsonrpc":"2.0","id":4,"method":"server/discover","params":{)" + meta.substr(1) + "}}"},
      {"5", R"({"jsonrpc":"2.0","id":5,"method":"tools/list","params":{)" + meta.substr(1) + "}}"},
      {"6", R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{)" + call + meta + "}}"},
      {"7", R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_time_ago","arguments":{"days_ago":-1}}})"},
      // A client that declares MCP Apps: the tools' links and the view's text.
      {"8", R"({"jsonrpc":"2.0","id":8,"method":"tools/list","params":{)" + apps_meta + "}}"},
      {"9", R"({"jsonrpc":"2.0","id":9,"method":"resources/read","params":{"uri":"ui://plugin_time/world-time.html",)" +
                apps_meta + "}}"},
  };
  for (const auto &[id, line] : session) {
    SCOPED_TRACE(line);
    const std::string right = mcp_reply(line);
    ASSERT_EQ(right.find("\"error\""), std::string::npos) << right;
    EXPECT_GT(for_every_failure([&] {
                g_armed = false;
                expect_mcp_whole(mcp_reply(line), right, id);
              }, true),
              1);
  }
}

namespace {

// One CGI request through files made once, so that making them allocates
// nothing while the request is under test.
struct cgi_files {
  FILE *in = std::tmpfile(), *out = std::tmpfile();
  ~cgi_files() {
    std::fclose(in);
    std::fclose(out);
  }
  std::string reply(const http_env &env, const std::string &body) {
    std::rewind(in);
    std::fwrite(body.data(), 1, body.size(), in);
    std::rewind(in);
    std::rewind(out);
    {
      const under_test armed;
      cgi_main(env, in, out);
    }
    std::string text(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    return text;
  }
};

}  // namespace

TEST_F(MemoryRunsOut, CgiActionsAndBody) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  const std::string &out_of_memory = kOutOfMemoryReply;
  struct Case {
    const char *query, *body;
  } cases[] = {
      {"action=current&timezone=Asia%2FTokyo", ""},
      {"action=convert&time=09:00&source_timezone=America%2FNew_York&target_timezone=Asia%2FKolkata", ""},
      {"action=ago&days_ago=2", ""},
      {"action=zones", ""},
      {"action=info", ""},
      {"action=tools", ""},
      {"", R"({"action":"ago","timezone":"Asia/Tokyo","days_ago":2})"},
      {"action=current", R"({"timezone":"Asia/Tokyo"})"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.query) + " " + c.body);
    const std::string length = std::to_string(std::strlen(c.body));
    http_env env;
    env.query_string = c.query;
    env.request_method = *c.body ? "POST" : "GET";
    env.content_length = length.c_str();
    cgi_files files;
    ASSERT_TRUE(files.in && files.out);
    const std::string right = files.reply(env, c.body);
    ASSERT_EQ(right.rfind("Content-Type: application/json", 0), 0u) << right;
    ASSERT_EQ(right.find("\"ok\":false"), std::string::npos) << right;
    EXPECT_GT(for_every_failure([&] {
                g_armed = false;
                const std::string got = files.reply(env, c.body);
                EXPECT_TRUE(got == right || got == out_of_memory) << got;
              }, true),
              1);
  }
}

namespace {

// A tools/call POST to the MCP endpoint.
const std::string kMcpHttpBody =
    R"({"jsonrpc":"2.0","id":"req-9","method":"tools/call","params":{"name":"get_current_time","arguments":{)"
    R"("timezone":"Asia/Tokyo"},"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
    R"("io.modelcontextprotocol/clientCapabilities":{}}}})";
const std::pair<const char *, const char *> kMcpHttpVariables[] = {
    {"REQUEST_METHOD", "POST"},          {"CONTENT_TYPE", "application/json"},
    {"PATH_INFO", "/mcp"},               {"HTTP_HOST", "127.0.0.1"},
    {"HTTP_ORIGIN", "http://localhost:6274"}, {"HTTP_MCP_PROTOCOL_VERSION", "2026-07-28"},
    {"HTTP_MCP_METHOD", "tools/call"},   {"HTTP_MCP_NAME", "get_current_time"},
};

// An MCP endpoint's reply with allocations refused: the right head and the
// right JSON-RPC reply or the request's own -32603 with its id; never a
// reply without the envelope.
void expect_mcp_http_whole(const std::string &got, const std::string &right) {
  const size_t body_at = right.find("\r\n\r\n") + 4;
  ASSERT_EQ(got.compare(0, body_at, right, 0, body_at), 0) << got;
  ASSERT_EQ(got.back(), '\n') << got;
  expect_mcp_whole(got.substr(body_at, got.size() - body_at - 1), right.substr(body_at, right.size() - body_at - 1),
                   "\"req-9\"");
}

}  // namespace

// Through the CGI carrier: with one allocation refused, and with memory
// exhausted from allocation k on.
TEST_F(MemoryRunsOut, McpOverHttp) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  const std::string length = std::to_string(kMcpHttpBody.size());
  http_env env;
  env.request_method = "POST";
  env.content_length = length.c_str();
  env.content_type = "application/json";
  env.path_info = "/mcp";
  env.host = "127.0.0.1";
  env.origin = "http://localhost:6274";
  env.mcp_protocol_version = "2026-07-28";
  env.mcp_method = "tools/call";
  env.mcp_name = "get_current_time";
  cgi_files files;
  ASSERT_TRUE(files.in && files.out);
  const std::string right = files.reply(env, kMcpHttpBody);
  ASSERT_NE(right.find("\"structuredContent\""), std::string::npos) << right;
  for (const bool only_one : {true, false}) {
    SCOPED_TRACE(only_one ? "one allocation refused" : "memory exhausted");
    EXPECT_GT(for_every_failure([&] {
                g_armed = false;
                expect_mcp_http_whole(files.reply(env, kMcpHttpBody), right);
              }, only_one),
              1);
  }
}

// Three requests on one FastCGI connection: each gets its right reply or the
// whole 500 (the MCP endpoint: its own -32603 with the id), and the
// connection serves the next whatever became of the one before.
TEST_F(MemoryRunsOut, FastCgiConnectionServesOn) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  struct connection_bytes {
    std::string in, out;
    size_t at = 0;
  };
  const auto serve = [](connection_bytes &c) {
    fcgi_io io;
    io.context = &c;
    io.read = [](void *context, char *buf, size_t n) {
      auto &b = *static_cast<connection_bytes *>(context);
      const size_t take = std::min(n, b.in.size() - b.at);
      std::memcpy(buf, b.in.data() + b.at, take);
      b.at += take;
      return take;
    };
    io.write = [](void *context, const char *buf, size_t n) {
      const bool was = g_armed;
      g_armed = false;  // the test's own string
      static_cast<connection_bytes *>(context)->out.append(buf, n);
      g_armed = was;
      return true;
    };
    const under_test armed;
    fcgi_serve_connection(io);
  };
  const std::string length = std::to_string(kMcpHttpBody.size());
  std::map<std::string, std::string> mcp_variables(std::begin(kMcpHttpVariables), std::end(kMcpHttpVariables));
  mcp_variables["CONTENT_LENGTH"] = length;
  const std::string input =
      fastcgi_request(1, {{"QUERY_STRING", "action=current&timezone=Asia%2FTokyo"}, {"REQUEST_METHOD", "GET"}}, "", true) +
      fastcgi_request(3, mcp_variables, kMcpHttpBody, true) +
      fastcgi_request(2, {{"QUERY_STRING", "action=info"}, {"REQUEST_METHOD", "GET"}}, "", false);
  const auto replies = [](const std::string &out) {
    FastCgiReply first, second, mcp;
    for (const FastCgiRecord &r : fastcgi_records(out))
      fastcgi_take(&first, r, 1) || fastcgi_take(&second, r, 2) || fastcgi_take(&mcp, r, 3);
    return std::make_tuple(first, second, mcp);
  };
  const std::string &out_of_memory = kOutOfMemoryReply;
  connection_bytes clean{input, {}};
  serve(clean);
  const auto [right1, right2, right_mcp] = replies(clean.out);
  ASSERT_NE(right_mcp.out.find("\"structuredContent\""), std::string::npos) << right_mcp.out;
  ASSERT_NE(right1.out.find("Asia/Tokyo"), std::string::npos) << right1.out;
  ASSERT_NE(right2.out.find("\"id\":\"plugin_time\""), std::string::npos) << right2.out;
  EXPECT_GT(for_every_failure([&] {
              g_armed = false;
              connection_bytes c{input, {}};
              serve(c);
              const auto [first, second, mcp] = replies(c.out);
              EXPECT_EQ(first.protocol_status, 0);
              EXPECT_EQ(second.protocol_status, 0);
              EXPECT_EQ(mcp.protocol_status, 0);
              expect_mcp_http_whole(mcp.out, right_mcp.out);
              EXPECT_TRUE(first.out == right1.out || first.out == out_of_memory) << first.out;
              EXPECT_TRUE(second.out == right2.out || second.out == out_of_memory) << second.out;
            }, true),
            1);
}

TEST_F(MemoryRunsOut, McpServerStartsOrSaysWhy) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  const std::string input = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n";
  FILE *in = std::tmpfile(), *out = std::tmpfile(), *err = std::tmpfile();
  ASSERT_TRUE(in && out && err);
  std::fputs(input.c_str(), in);
  const auto read_all = [](FILE *f) {
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    return text;
  };
  EXPECT_GT(for_every_failure([&] {
              g_armed = false;
              for (FILE *f : {in, out, err}) std::rewind(f);
              int status;
              {
                const under_test armed;
                status = mcp_serve(in, out, err);
              }
              const std::string replies = read_all(out), said = read_all(err);
              if (status == 0) {
                ASSERT_EQ(replies.back(), '\n');
                expect_mcp_whole(replies.substr(0, replies.size() - 1), "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}", "1");
              } else {
                EXPECT_EQ(status, 1);
                EXPECT_EQ(replies, "");
                EXPECT_EQ(said, "plugin_time: the MCP server cannot start: out of memory for its 1 MiB line buffer\n");
              }
            }, true),
            2);
  for (FILE *f : {in, out, err}) std::fclose(f);
}

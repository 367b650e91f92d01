// Memory running out at every allocation in turn: each tool with both
// envelopes, an MCP line and a CGI request run with an allocator that fails
// after k allocations, for k = 0, 1, 2, ... until a run needs no more. No
// exception may leave them, nothing may crash, and a tool record never holds
// both a result document and an error.
//
// The allocator replaces the C library's malloc family in this executable
// (operator new comes through it too), so it is built without the sanitizers,
// which replace the same functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "json_doc.h"
#include "plugin_time.h"

extern "C" {
void *__libc_malloc(size_t n);
void *__libc_calloc(size_t n, size_t size);
void *__libc_realloc(void *p, size_t n);
void __libc_free(void *p);
}

namespace {

bool g_armed = false;   // counting only while a run is under test
long g_left = 0;        // allocations still granted
bool g_refused = false; // an allocation was refused in this run

bool grant() {
  if (!g_armed) return true;
  if (g_left == 0) return !(g_refused = true);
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

// Runs body with k allocations granted, for every k until body needs no more.
// Returns how many runs it took.
long for_every_failure(const std::function<void()> &body) {
  for (long k = 0; k < 100000; ++k) {
    g_left = k;
    g_refused = false;
    g_armed = true;
    try {
      body();
    } catch (...) {
      g_armed = false;
      ADD_FAILURE() << "an exception left the run with " << k << " allocations granted";
      return k + 1;
    }
    g_armed = false;
    if (!g_refused) return k + 1;
  }
  ADD_FAILURE() << "the run never finished";
  return 0;
}

struct ToolCase {
  const char *label;
  void (*tool)(yyjson_val *, tool_out *);
  const char *args;
};

const ToolCase kToolCases[] = {
    {"current", tool_get_current_time, R"({"timezone":"Europe/Berlin"})"},
    {"current, unknown zone", tool_get_current_time, R"({"timezone":"Mars/Base"})"},
    {"convert", tool_convert_time, R"({"time":"02:30","source_timezone":"Europe/Berlin","target_timezone":"UTC"})"},
    {"convert, bad time", tool_convert_time, R"({"time":"9:30"})"},
    {"convert, skipped time", tool_convert_time, R"({"time":"02:30","source_timezone":"Europe/Berlin"})"},
    {"ago", tool_get_time_ago, R"({"timezone":"Asia/Tokyo","days_ago":1,"hours_ago":"2"})"},
    {"ago, out of range", tool_get_time_ago, R"({"days_ago":400000})"},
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
        c.tool(yyjson_doc_get_root(args.get()), &o);
        EXPECT_FALSE(o.doc && o.failed) << "a document and an error at once";
        EXPECT_EQ(o.root != nullptr, o.doc != nullptr);
        const heap_text mcp(tool_mcp_result(&o)), api(tool_api_result(&o));
        if (o.failed && mcp) {
          EXPECT_NE(std::strstr(mcp.get(), "\"isError\":true"), nullptr) << mcp.get();
        }
        tool_free(&o);
      });
      EXPECT_GT(runs, 1);  // the call allocates, so some runs had allocations refused
    }
  }
}

TEST_F(MemoryRunsOut, McpLine) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  for (const char *line : {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"09:00","target_timezone":"Asia/Kolkata"}}})",
                           R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})",
                           R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{}})"}) {
    SCOPED_TRACE(line);
    EXPECT_GT(for_every_failure([&] {
                buf_owner reply;
                mcp_handle_message(line, std::strlen(line), &reply);
              }),
              1);
  }
}

TEST_F(MemoryRunsOut, CgiRequest) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  const std::string body = R"({"action":"ago","timezone":"Asia/Tokyo","days_ago":2})";
  for (const char *query : {"action=convert&time=09:00&source_timezone=America%2FNew_York", "action=zones", ""}) {
    SCOPED_TRACE(query);
    FILE *in = std::tmpfile();
    FILE *out = std::tmpfile();
    ASSERT_TRUE(in && out);
    std::fputs(body.c_str(), in);
    const std::string length = std::to_string(body.size());
    const cgi_env env{query, "POST", length.c_str(), nullptr, nullptr, nullptr};
    EXPECT_GT(for_every_failure([&] {
                std::rewind(in);
                std::rewind(out);
                EXPECT_EQ(cgi_main(env, in, out), 0);
              }),
              1);
    std::fclose(in);
    std::fclose(out);
  }
}

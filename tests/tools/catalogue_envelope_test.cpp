// The tool catalogue and the two result envelopes, as exact texts.
#include <gtest/gtest.h>

#include <string>

#include "text/buf.h"
#include "tools/catalogue.h"
#include "tools/envelope.h"
#include "expected_catalogue.h"
#include "expected_time.h"
#include "mcp_tool_result.h"
#include "text/json_doc.h"
#include "tools/tool_table.h"

TEST(ToolsListJson, ExactTextForUtc) {
  // tools_list_json hands back heap text, and a null result means it failed; the expected text is
  // built for UTC as the local zone.
  const heap_text text(tools_list_json());
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text.get()), expected_catalogue("UTC"));
}

TEST(Envelopes, SuccessErrorAndEmpty) {
  // Fixes the clock so that the current_time result is known exactly.
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  tool_out o;
  // Null arguments make the tool use its defaults: timezone UTC.
  tool_call(tool_of(tool_id::current_time), nullptr, &o);
  const heap_text mcp(mcp_tool_result(&o)), api(tool_api_result(&o));
  const std::string r = reading_json({"UTC", "2025-06-01T12:00:00+00:00", "Sunday", false, "+00:00", "UTC"});
  const std::string quoted = quoted_json(r);
  // The MCP envelope carries the result twice: once as JSON text in a text content item (so quoted
  // and escaped), and once as the structuredContent object.
  EXPECT_EQ(std::string(mcp.get()), "{\"content\":[{\"type\":\"text\",\"text\":" + quoted +
                                        "}],\"isError\":false,\"structuredContent\":" + r + "}");
  // The API envelope merges ok:true into the result object itself; substr(1) drops the result's
  // opening brace so its members follow ok directly.
  EXPECT_EQ(std::string(api.get()), "{\"ok\":true," + r.substr(1));
  tool_free(&o);

  struct Case {
    const char *err;  // null: failed without a copy of the message
    const char *mcp;
    const char *api;
  } failures[] = {
      {"Invalid timezone: the name is empty",
       "{\"content\":[{\"type\":\"text\",\"text\":\"Invalid timezone: the name is empty\"}],\"isError\":true}",
       "{\"ok\":false,\"error\":\"Invalid timezone: the name is empty\"}"},
      {nullptr, "{\"content\":[{\"type\":\"text\",\"text\":\"error\"}],\"isError\":true}",
       "{\"ok\":false,\"error\":\"error\"}"},
      {"a \"q\" \\ and\nline", "{\"content\":[{\"type\":\"text\",\"text\":\"a \\\"q\\\" \\\\ and\\nline\"}],\"isError\":true}",
       "{\"ok\":false,\"error\":\"a \\\"q\\\" \\\\ and\\nline\"}"},
  };
  for (const auto &c : failures) {
    tool_out f;
    tool_out_init(&f);
    if (c.err) tool_err(&f, "%s", c.err);
    else f.failed = 1;
    const heap_text m(mcp_tool_result(&f)), a(tool_api_result(&f));
    EXPECT_STREQ(m.get(), c.mcp);
    EXPECT_STREQ(a.get(), c.api);
    tool_free(&f);
  }
  // An empty record that did not fail: the MCP text is "{}" and has no structuredContent member,
  // while the API envelope is just ok:true.
  tool_out empty;
  tool_out_init(&empty);
  const heap_text m(mcp_tool_result(&empty)), a(tool_api_result(&empty));
  EXPECT_STREQ(m.get(), "{\"content\":[{\"type\":\"text\",\"text\":\"{}\"}],\"isError\":false}");
  EXPECT_STREQ(a.get(), "{\"ok\":true}");
  tool_start(&empty);  // an empty result object
  const heap_text a2(tool_api_result(&empty));
  EXPECT_STREQ(a2.get(), "{\"ok\":true}");
  tool_free(&empty);
}

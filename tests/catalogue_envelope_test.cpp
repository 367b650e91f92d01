/*
 * Pins the tool catalogue's exact text and the two envelopes wrapped around a tool result. The
 * catalogue test checks its length, its UTC mentions, the first tool's whole entry and some schema
 * pieces, then parses it to confirm three tools named in TOOL_NAMES order. The envelope test wraps
 * a get_current_time reading taken at a fixed clock, then failures with a message, without one and
 * with characters to escape, and finally an empty record, freeing each with tool_free.
 */
#include <gtest/gtest.h>

#include <string>

#include "json_doc.h"
#include "timeutil.h"

namespace {
// Counts every occurrence, overlapping ones included, because each search restarts one byte past
// the last hit: "aa" is counted twice in "aaa".
size_t count(const std::string &s, const std::string &what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

// The text names the local zone in get_current_time's description and default, so the length 1741
// and the eight UTC mentions are the figures when that zone is UTC.
TEST(ToolsListJson, ExactTextForUtc) {
  const heap_text text(tools_list_json());
  ASSERT_TRUE(text);
  const std::string s = text.get();
  EXPECT_EQ(s.size(), 1741u);
  EXPECT_EQ(count(s, "UTC"), 8u);
  EXPECT_EQ(s.find('\n'), std::string::npos);
  // rfind with position 0 only tries a match starting at the first byte, so this is a prefix test.
  EXPECT_EQ(s.rfind(
                "[{\"name\":\"get_current_time\",\"description\":\"Get current time in a specific timezone\","
                "\"inputSchema\":{\"type\":\"object\",\"properties\":{\"timezone\":{\"type\":\"string\","
                "\"description\":\"IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: "
                "defaults to the server's local timezone, 'UTC', when omitted.\",\"default\":\"UTC\"}}},"
                "\"readOnlyHint\":true},{\"name\":\"convert_time\"",
                0),
            0u);
  EXPECT_NE(s.find("\"time\":{\"type\":\"string\",\"description\":\"Time to convert in 24-hour format (HH:MM)\"}"),
            std::string::npos);
  EXPECT_NE(s.find("},\"required\":[\"time\"]},\"readOnlyHint\":true}"), std::string::npos);
  // A single required member: only convert_time lists a required argument.
  EXPECT_EQ(count(s, "\"required\""), 1u);
  EXPECT_NE(s.find("\"days_ago\":{\"type\":\"integer\",\"description\":\"Whole days before now\",\"minimum\":0}"),
            std::string::npos);
  // Valid JSON with three tools in order.
  const json_doc_ptr doc(yyjson_read(s.data(), s.size(), 0));
  ASSERT_TRUE(doc);
  yyjson_val *arr = yyjson_doc_get_root(doc.get());
  ASSERT_EQ(yyjson_arr_size(arr), 3u);
  for (int i = 0; i < TOOL_COUNT; ++i)
    EXPECT_STREQ(yyjson_get_str(yyjson_obj_get(yyjson_arr_get(arr, static_cast<size_t>(i)), "name")), TOOL_NAMES[i]);
}

TEST(Envelopes, SuccessErrorAndEmpty) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  tool_out o;
  tool_get_current_time(nullptr, &o);
  const heap_text mcp(tool_mcp_result(&o)), api(tool_api_result(&o));
  const std::string r =
      "{\"timezone\":\"UTC\",\"datetime\":\"2025-06-01T12:00:00+00:00\",\"day_of_week\":\"Sunday\","
      "\"is_dst\":false,\"utc_offset\":\"+00:00\",\"abbreviation\":\"UTC\"}";
  // The MCP text item holds the result as a JSON string, so the expectation quotes r with
  // json_str; the zeroed buffer is freed once it has been compared.
  buf_t quoted{};
  json_str(&quoted, r.c_str());
  EXPECT_EQ(std::string(mcp.get()), "{\"content\":[{\"type\":\"text\",\"text\":" + std::string(quoted.data) +
                                        "}],\"isError\":false,\"structuredContent\":" + r + "}");
  buf_free(&quoted);
  // The API form is r with its opening brace replaced: {"timezone":... becomes
  // {"ok":true,"timezone":...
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
    // tool_err formats its message, so the text goes through %s instead of being used as the
    // format itself.
    if (c.err) tool_err(&f, "%s", c.err);
    else f.failed = 1;
    const heap_text m(tool_mcp_result(&f)), a(tool_api_result(&f));
    EXPECT_STREQ(m.get(), c.mcp);
    EXPECT_STREQ(a.get(), c.api);
    tool_free(&f);
  }
  // A record with neither document nor error counts as success: the MCP text is "{}" with no
  // structuredContent, and the API form is ok true alone, as it still is after tool_start gives an
  // empty object.
  tool_out empty;
  tool_out_init(&empty);
  const heap_text m(tool_mcp_result(&empty)), a(tool_api_result(&empty));
  EXPECT_STREQ(m.get(), "{\"content\":[{\"type\":\"text\",\"text\":\"{}\"}],\"isError\":false}");
  EXPECT_STREQ(a.get(), "{\"ok\":true}");
  tool_start(&empty);  // an empty result object
  const heap_text a2(tool_api_result(&empty));
  EXPECT_STREQ(a2.get(), "{\"ok\":true}");
  tool_free(&empty);
}

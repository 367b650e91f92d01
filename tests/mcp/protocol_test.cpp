// The MCP message handler in-process: a message in, its reply out, in both
// eras and over HTTP's headers; and the out-of-memory reply written in
// memory set aside for it.
#include <gtest/gtest.h>

#include <string>

#include "mcp/protocol.h"
#include "mcp/reply.h"
#include "program_facts.h"

namespace {

// The `_meta` block that puts a request in the modern era: protocol version 2026-07-28 and empty
// client capabilities. Requests without it, like the bare ping below, take the legacy path.
const std::string kMeta =
    R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}})";
// The `_meta` block that every expected modern result ends with. It is built from kVersion, so the
// expectation follows the program's own version string.
const std::string kServerMeta =
    R"("_meta":{"io.modelcontextprotocol/serverInfo":{"name":"time-server","version":")" + kVersion + R"("}})";

// What one handled message produced. `reply` is compared to the empty string when no reply is
// expected.
struct Answer {
  bool replied;
  std::string reply;
};

// Runs one message through mcp_handle_message and passes its exact size. The reply text is turned
// into a std::string inside the return, before the local buf_owner is destroyed. Null `http` means
// no HTTP headers; null `session` means nothing is remembered between calls.
Answer answer(const std::string &message, const mcp_http_headers *http = nullptr, mcp_session *session = nullptr) {
  buf_owner reply;
  const mcp_outcome o = mcp_handle_message(message.c_str(), message.size(), &reply, http, session);
  return {o.replied, std::string(o.reply)};
}

}  // namespace

// Each case compares the whole reply byte for byte, so the member order and spacing of the
// serialized JSON are part of what is tested. For example, a modern ping gets -32601, and a modern
// null id gets an error with no id member at all.
TEST(McpProtocol, MessagesAndTheirReplies) {
  struct Case {
    const char *label;
    std::string message, reply;  // an empty reply: none is made
  } cases[] = {
      {"legacy ping", R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"jsonrpc":"2.0","id":1,"result":{}})"},
      {"notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
      {"a peer's response", R"({"jsonrpc":"2.0","id":1,"result":{}})", ""},
      {"not JSON", "{", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: not valid JSON"}})"},
      {"modern list: the cacheable frame", R"({"jsonrpc":"2.0","id":"a","method":"prompts/list","params":{)" + kMeta + "}}",
       R"({"jsonrpc":"2.0","id":"a","result":{"resultType":"complete","prompts":[],"ttlMs":300000,"cacheScope":"private",)" +
           kServerMeta + "}}"},
      {"modern ping is gone", R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{)" + kMeta + "}}",
       R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"Method not found"}})"},
      {"modern, an id it may not echo", R"({"jsonrpc":"2.0","id":null,"method":"tools/list","params":{)" + kMeta + "}}",
       R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid request: id must be a string or an integer"}})"},
      {"unknown tool", R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"nope"}})",
       R"({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"Unknown tool: nope"}})"},
      {"legacy resource not found", R"({"jsonrpc":"2.0","id":4,"method":"resources/read","params":{"uri":"x:y"}})",
       R"({"jsonrpc":"2.0","id":4,"error":{"code":-32002,"message":"Resource not found","data":{"uri":"x:y"}}})"},
      {"unsupported version",
       R"({"jsonrpc":"2.0","id":5,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2099-01-01"}}})",
       R"({"jsonrpc":"2.0","id":5,"error":{"code":-32022,"message":"Unsupported protocol version","data":{"supported":["2026-07-28","2025-06-18"],"requested":"2099-01-01"}}})"},
  };
  // The label from SCOPED_TRACE appears with any failure, so a failing row can be found in the
  // table.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const Answer a = answer(c.message);
    // `replied` must be true exactly when a reply is expected: the notification and the peer's
    // response must come back with `replied` false.
    EXPECT_EQ(a.replied, !c.reply.empty());
    EXPECT_EQ(a.reply, c.reply);
  }
}

// The same tools/list body is sent twice. Once the headers name the same method, and once they
// name prompts/list; the mismatch gives -32020 quoting both values.
TEST(McpProtocol, HeadersMustAgreeWithTheBody) {
  const std::string list = R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{)" + kMeta + "}}";
  // `agree` and `other` differ only in the method field; both give the same version as kMeta.
  const mcp_http_headers agree{"2026-07-28", "tools/list", nullptr}, other{"2026-07-28", "prompts/list", nullptr};
  // Only the start of a tools array is looked for, not the whole reply.
  EXPECT_NE(answer(list, &agree).reply.find("\"tools\":["), std::string::npos);
  EXPECT_EQ(answer(list, &other).reply,
            R"({"jsonrpc":"2.0","id":1,"error":{"code":-32020,"message":"Header mismatch: Mcp-Method header value 'prompts/list' does not match body value 'tools/list'"}})");
}

TEST(McpProtocol, OutOfMemoryReplyNamesItsRequest) {
  // The error tail shared by every expected reply. Its final second brace closes the top-level
  // object.
  const std::string error = R"("error":{"code":-32603,"message":"Internal error: out of memory"}})";
  // Parses a ping carrying the given id with yyjson and asks for the out-of-memory reply from that
  // id member. `with_id` false asks for a reply without an id. The std::string is made before
  // `doc` is released.
  const auto reply_for = [](const std::string &id_json, bool with_id) {
    const std::string message = R"({"jsonrpc":"2.0","id":)" + id_json + R"(,"method":"ping"})";
    const json_doc_ptr doc(yyjson_read(message.data(), message.size(), 0));
    return std::string(mcp_out_of_memory_reply({json_member(yyjson_doc_get_root(doc.get()), "id"), with_id}));
  };
  // A long id of control characters: written escaped, six times as long.
  std::string escaped_long;
  // 200000 repetitions of six characters give an id of 1,200,000 characters, so the reply must be
  // written in full and not cut short.
  for (int i = 0; i < 200000; ++i) escaped_long += "\\u0001";
  const std::string long_id = "\"" + escaped_long + "\"";
  // Rows: the largest unsigned 64-bit id and a negative id echoed digit for digit. A string id
  // with quotes and a newline is escaped again as it came. An object id with with_id false leaves
  // no id member.
  struct Case {
    std::string id_json;
    bool with_id;
    std::string reply;
  } cases[] = {
      {"18446744073709551615", true, R"({"jsonrpc":"2.0","id":18446744073709551615,)" + error},
      {"-7", true, R"({"jsonrpc":"2.0","id":-7,)" + error},
      {R"("req \"9\"\n")", true, R"({"jsonrpc":"2.0","id":"req \"9\"\n",)" + error},
      {long_id, true, R"({"jsonrpc":"2.0","id":")" + escaped_long + "\"," + error},
      {"{\"a\":1}", false, R"({"jsonrpc":"2.0",)" + error},
  };
  for (const Case &c : cases) {
    // Only the first 40 characters are traced, so the 1.2-million-character id does not flood the
    // output.
    SCOPED_TRACE(c.id_json.substr(0, 40));
    EXPECT_EQ(reply_for(c.id_json, c.with_id), c.reply);
  }
}

// A 2025-06-18 client declares MCP Apps once, at initialize: a stdio
// session remembers it for the requests that follow, until an initialize
// says otherwise; without a session (over HTTP) nothing is remembered.
TEST(McpProtocol, SessionRemembersTheAppsDeclaration) {
  // An initialize that declares the UI extension with the mcp-app HTML profile.
  const std::string declaring =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":["text/html;profile=mcp-app"]}}}}})";
  const std::string plain = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
  const std::string list = R"({"jsonrpc":"2.0","id":2,"method":"resources/list"})";
  const std::string empty = R"({"jsonrpc":"2.0","id":2,"result":{"resources":[]}})";
  const std::string offered = R"({"jsonrpc":"2.0","id":2,"result":{"resources":[{"uri":"ui://plugin_time/world-time.html",)";

  // One session is used for four calls in order. The declaring initialize turns the UI resource
  // on, and the plain initialize that follows turns it off again.
  mcp_session session;
  EXPECT_NE(answer(declaring, nullptr, &session).reply.find(
                R"("capabilities":{"tools":{"listChanged":false},"resources":{},"extensions":{"io.modelcontextprotocol/ui":{}}})"),
            std::string::npos);
  // The list made after the declaring initialize begins with the UI resource.
  EXPECT_EQ(answer(list, nullptr, &session).reply.substr(0, offered.size()), offered);
  EXPECT_NE(answer(plain, nullptr, &session).reply.find(R"("capabilities":{"tools":{"listChanged":false}},)"), std::string::npos);
  // After the plain initialize the same session lists no resources.
  EXPECT_EQ(answer(list, nullptr, &session).reply, empty);

  // Without a session, even the declaring initialize gets capabilities without the extension, and
  // the following list is empty.
  EXPECT_NE(answer(declaring).reply.find(R"("capabilities":{"tools":{"listChanged":false}},)"), std::string::npos);
  EXPECT_EQ(answer(list).reply, empty);
}

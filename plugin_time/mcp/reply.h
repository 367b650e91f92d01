// The one writer of MCP replies: the JSON-RPC envelope, the era's result
// frame and the members a handler produced, or an error. Member order is
// fixed: jsonrpc, id, then result or error (code, message, data).
#pragma once

#include <string_view>

#include "mcp/era.h"
#include "mcp/jsonrpc.h"
#include "text/buf.h"

// How a reply names its request: by the id it sent, or (with_id false) not
// at all, for a request whose id could not be read or may not be echoed.
struct mcp_reply_to {
  yyjson_val *id = nullptr;  // a missing id is written as null
  bool with_id = true;
};

// A result: the era's frame around the members a handler appends between
// the two (a modern result also carries resultType, the caching hints when
// cacheable, and the server's identity; it always has members of its own).
void mcp_open_result(buf_t *out, const mcp_reply_to &to, mcp_era era);
void mcp_close_result(buf_t *out, mcp_era era, bool cacheable);
// An error; data, when not empty, is a JSON value's text.
void mcp_write_error(buf_t *out, const mcp_reply_to &to, int code, std::string_view message,
                     std::string_view data = {});
// The -32603 a request gets when memory runs out, written in memory set
// aside for it, so it is always whole and always names its request. The
// text stays valid until the next call.
std::string_view mcp_out_of_memory_reply(const mcp_reply_to &to);

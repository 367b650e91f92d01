// The MCP protocol: one entry that answers a message in either protocol era,
// whichever transport carried it.
#pragma once

#include <cstddef>
#include <string_view>

#include "mcp/era.h"
#include "text/buf.h"

// What became of one message.
struct mcp_outcome {
  bool replied = false;  // a reply was made (a notification or a response gets none)
  int error = 0;         // the JSON-RPC error code of that reply; 0 for a result
  bool refused = false;  // refused as a message (not JSON, not a valid request, its era or headers)
  mcp_era era = mcp_era::legacy;  // the era it was answered in
  std::string_view reply;  // the reply's text, without a line feed, valid until the next message
};

// What a stdio session remembers between messages: whether the client's
// initialize declared the MCP Apps extension. A 2025-06-18 client declares
// its capabilities once, at initialize, and its later requests are answered
// under them; a 2026-07-28 request brings its own. Over HTTP there is no
// session: each POST stands alone, so a 2025-06-18 request there never gets
// the extension's additions.
struct mcp_session {
  bool apps = false;
};

// Answers the JSON-RPC message in bytes. The reply is written in reply, or,
// when memory runs out, is the internal error for this request alone in
// memory set aside for it: always whole, and always naming its request when
// its id could be read. Over HTTP, http holds the request's MCP headers,
// which must agree with the body. session, when given, is the stdio
// session's state: a 2025-06-18 initialize sets it and later requests read it.
mcp_outcome mcp_handle_message(const char *bytes, size_t len, buf_t *reply,
                               const mcp_http_headers *http = nullptr, mcp_session *session = nullptr);

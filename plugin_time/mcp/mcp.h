// The MCP server: one entry that answers a message in either protocol era,
// and the stdio transport around it.
#pragma once

#include <cstddef>
#include <cstdio>

#include "buf.h"
#include "era.h"
#include "request_buffer.h"

// The line buffer's bytes: a line keeps at most MCP_LINE_MAX - 1.
constexpr size_t MCP_LINE_MAX = REQUEST_BUFFER_SIZE;
static_assert(MCP_LINE_MAX - 1 == JSONRPC_MESSAGE_MAX, "every line and body is read in the reserved memory");

// What became of one message.
struct mcp_outcome {
  bool replied = false;  // a reply was appended (a notification or a response gets none)
  int error = 0;         // the JSON-RPC error code of that reply; 0 for a result
  bool refused = false;  // refused as a message (not JSON, not a valid request, its era or headers)
  mcp_era era = mcp_era::legacy;  // the era it was answered in
};

// Answers the JSON-RPC message in bytes, appending the reply text (without a
// line feed) to reply. The reply is always whole: when memory runs out it is
// an internal error for this request alone. Over HTTP, http holds the
// request's MCP headers, which must agree with the body.
mcp_outcome mcp_handle_message(const char *bytes, size_t len, buf_t *reply,
                               const mcp_http_headers *http = nullptr);

// Serves newline-delimited messages from in to out until in ends: 0, or 1
// (with a line on err) when the server cannot start.
int mcp_serve(FILE *in, FILE *out, FILE *err);
int mode_mcp();  // mcp_serve(stdin, stdout, stderr)

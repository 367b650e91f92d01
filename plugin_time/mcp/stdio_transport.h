// The MCP stdio transport: newline-delimited messages in, one reply line
// per request out.
#pragma once

#include <cstddef>
#include <cstdio>

#include "base/request_buffer.h"
#include "mcp/jsonrpc.h"

// The line buffer's bytes: a line keeps at most MCP_LINE_MAX - 1.
constexpr size_t MCP_LINE_MAX = REQUEST_BUFFER_SIZE;
static_assert(MCP_LINE_MAX - 1 == JSONRPC_MESSAGE_MAX, "every line is read in the reserved memory");

// Serves newline-delimited messages from in to out until in ends: 0, or 1
// (with a line on err) when the server cannot start.
int mcp_serve(FILE *in, FILE *out, FILE *err);
int mode_mcp();  // mcp_serve(stdin, stdout, stderr)

// MCP over Streamable HTTP in its stateless form: one JSON-RPC message per
// POST, answered by one JSON reply or by 202 Accepted, with the HTTP status
// the transport gives each kind of reply. The HTTP checks that come before
// the message (hosts, method, media type, password, size) are the HTTP
// layer's; this is what the message itself gets.
#pragma once

#include <cstddef>
#include <string_view>

#include "mcp/era.h"
#include "text/buf.h"

struct mcp_http_reply {
  int status = 200;       // 200, or 202 with no body, 400 for a message refused as such,
                          // 404 for a modern request for a method this server lacks
  std::string_view body;  // the JSON-RPC reply, without a line feed; empty with 202
};

// Answers the message in body (len bytes, NUL-terminated). The reply is
// written in reply or, when memory runs out, in memory set aside for it:
// whole either way, with the request's id.
mcp_http_reply mcp_http_answer(const char *body, size_t len, const mcp_http_headers &headers, buf_t *reply);

// A refusal of the request before any message is read: a JSON-RPC error
// without an id (message: plain ASCII, no quotes or backslashes), written
// in static storage so that it needs no memory.
std::string_view mcp_http_refusal(int code, std::string_view message);

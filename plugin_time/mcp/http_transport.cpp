// The message's part of MCP over HTTP.
#include "mcp/http_transport.h"

#include <cstdio>

#include "mcp/protocol.h"

// A message that gets no reply (a notification or a client's response) is answered with 202 and an
// empty body; a refusal is checked before the era, so it is always 400.
mcp_http_reply mcp_http_answer(const char *body, size_t len, const mcp_http_headers &headers, buf_t *reply) {
  const mcp_outcome o = mcp_handle_message(body, len, reply, &headers);
  if (!o.replied) return {202, {}};
  if (o.refused) return {400, o.reply};
  // A legacy request for an unknown method keeps status 200, with the error in the body.
  if (o.era == mcp_era::modern && o.error == JSONRPC_METHOD_NOT_FOUND) return {404, o.reply};
  return {200, o.reply};
}

std::string_view mcp_http_refusal(int code, std::string_view message) {
  // One buffer for all calls: each call overwrites the text of the last.
  static char text[512];
  const int n = std::snprintf(text, sizeof text, "{\"jsonrpc\":\"2.0\",\"error\":{\"code\":%d,\"message\":\"%.*s\"}}", code,
                              static_cast<int>(message.size()), message.data());
  // When snprintf fails or the text would not fit in 512 bytes, the body is empty rather than
  // cut-off JSON.
  return {text, n > 0 && static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : 0};
}

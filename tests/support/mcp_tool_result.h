// A tool record's MCP result as the server frames it: the members
// tool_mcp_members writes, in one object. Null when it cannot be had whole.
#pragma once

#include "text/buf.h"
#include "text/json_doc.h"
#include "tools/envelope.h"

inline heap_text mcp_tool_result(const tool_out *o) {
  buf_t b{};
  buf_putc(&b, '{');
  tool_mcp_members(&b, o);
  buf_putc(&b, '}');
  if (buf_ok(&b) && b.data) return heap_text(b.data);
  buf_free(&b);
  return heap_text();
}

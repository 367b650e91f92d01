// The two result envelopes around a finished tool record.
// Functions that return text return heap memory released with free().
#pragma once

#include "text/buf.h"
#include "tools/tool_frame.h"

// The MCP tool result's members ("content", "isError" and, on success,
// "structuredContent"), appended to b; a record that ran out of memory, or a
// result document that cannot be written, fails b.
void tool_mcp_members(buf_t *b, const tool_out *o);
// The CGI {"ok":...} answer of a finished record; null when memory ran out
// in the call or before the whole text was written.
char *tool_api_result(const tool_out *o);

// The tool catalogue (the tools/list array).
// Functions that return text return heap memory released with free().
#pragma once

#include <span>

#include "tools/tool_table.h"

// The tools/list array of a table (the table of the 2025-06-18 era and the
// CGI API unless told otherwise) as compact JSON text; null when it cannot
// be built whole.
// With view_uri, each tool whose row says it is shown_in_view links to that
// view: "_meta":{"ui":{"resourceUri":view_uri}} (the MCP Apps extension).
char *tools_list_json(std::span<const tool_def> tools = TOOLS, const char *view_uri = nullptr);

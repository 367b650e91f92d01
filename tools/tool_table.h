// The tool table: each tool and each of its arguments stated once, and the
// one way into a tool, shared by the MCP server and the CGI face.
#pragma once

#include <string_view>

#include "tools/tool_def.h"

// The tools, in the catalogue's order.
enum class tool_id { current_time, conversion, time_ago };
constexpr int TOOL_COUNT = 3;
extern const tool_def TOOLS[TOOL_COUNT];

constexpr const tool_def &tool_of(tool_id id) { return TOOLS[static_cast<int>(id)]; }
// The tool of this name (every byte compared); null for none.
const tool_def *tool_find(std::string_view name);
// Runs a tool: the one way the front ends enter one.
void tool_call(const tool_def &tool, yyjson_val *args, tool_out *o);

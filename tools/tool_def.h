// What a tool is: its name, its catalogue text, its function and its
// arguments. The tool table (tool_table.h) holds the tools.
#pragma once

#include <span>

#include "tools/tool_arg.h"
#include "tools/tool_frame.h"

struct tool_def {
  const char *name;
  const char *description;
  const char *title = nullptr;          // a name for people, where the catalogue gives one
  const char *output_schema = nullptr;  // the JSON Schema of structuredContent, as JSON text, where given
  // Runs the tool on args (an object, or null for none), filling the record.
  void (*run)(const tool_def &self, yyjson_val *args, tool_out *o);
  std::span<const tool_arg> args;  // a constexpr array of the table's, so its size is the count
  bool shown_in_view = false;      // a host that renders MCP Apps shows its results in the World time view
};

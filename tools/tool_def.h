// What a tool is: its name, its catalogue text, its function and its
// arguments. The tool table (tool_table.h) holds the tools.
#pragma once

#include "tools/tool_arg.h"
#include "tools/tool_frame.h"

struct tool_def {
  const char *name;
  const char *description;
  // Runs the tool on args (an object, or null for none), filling the record.
  void (*run)(const tool_def &self, yyjson_val *args, tool_out *o);
  tool_arg args[5];
  int nargs;
};

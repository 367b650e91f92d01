// The tool table: each tool and each of its arguments described once.
#pragma once

#include "tool_frame.h"

// Each tool once: the dispatcher, the catalogue and the CGI face all read it.
constexpr int TOOL_COUNT = 3;

// One argument, described once: the catalogue's schema, the checks of the
// tools and the CGI face's collection all read it.
enum class tool_arg_kind { string, integer };
struct tool_arg {
  const char *name;
  tool_arg_kind kind;
  const char *description;  // '%s' in a zone description stands for the local zone's name
  bool required;
  bool local_zone_default;  // a zone name whose default is the host's zone
  int maximum;              // integers: the largest value taken (the least is 0)
  int cgi_position;         // where the CGI face collects and checks it, among all tools' arguments
};

struct tool_def {
  const char *name;
  void (*run)(yyjson_val *args, tool_out *o);
  const char *description;
  tool_arg args[5];
  int nargs;
};

extern const tool_def TOOLS[TOOL_COUNT];
extern const char *const TOOL_NAMES[TOOL_COUNT];
// The tool of this name; null for none (or a null name).
const tool_def *tool_find(const char *name);
// The argument of this name of a tool; null for none.
const tool_arg *tool_arg_find(const tool_def &tool, const char *name);
// Runs the named tool: 0 when one ran, -1 for a null or unknown name (record untouched).
int tool_dispatch(const char *name, yyjson_val *args, tool_out *o);

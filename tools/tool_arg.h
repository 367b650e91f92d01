// One tool argument, described once: the catalogue's schema, the tools'
// checks and the CGI face's collection all read it.
#pragma once

enum class tool_arg_kind { string, integer };

struct tool_arg {
  const char *name = nullptr;
  tool_arg_kind kind = tool_arg_kind::string;
  const char *description = nullptr;  // '%s' in a zone description stands for the local zone's name
  bool required = false;
  bool local_zone_default = false;    // a zone name whose default is the host's zone
  int maximum = 0;                    // integers: the largest value taken (the least is 0)
};

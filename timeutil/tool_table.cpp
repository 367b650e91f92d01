// The three tools, each written once: name, function, catalogue text and
// arguments, each argument with everything said of it anywhere.
#include <cstring>

#include "tool_table.h"
#include "tools.h"

namespace {

// Short names for the two kinds, so each argument row reads as name, kind, description, required,
// local-zone default, maximum and CGI position.
constexpr tool_arg_kind kString = tool_arg_kind::string, kInteger = tool_arg_kind::integer;
// Shared by both single-zone arguments; the catalogue fills its '%s' with the local zone's name.
constexpr const char *kZoneHelp =
    "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the "
    "server's local timezone, '%s', when omitted.";

}  // namespace

// Row order is the order of TOOL_NAMES and of the catalogue. "timezone" has CGI position 0 in both
// tools that take it, so one collected value serves both; "time" is 1, the two convert zones 2 and
// 3, and the four counts 4 to 7.
const tool_def TOOLS[TOOL_COUNT] = {
    {"get_current_time",
     tool_get_current_time,
     "Get current time in a specific timezone",
     {{"timezone", kString, kZoneHelp, false, true, 0, 0}},
     1},
    {"convert_time",
     tool_convert_time,
     "Convert time between timezones",
     {{"source_timezone", kString,
       "Source IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       false, true, 0, 2},
      {"time", kString, "Time to convert in 24-hour format (HH:MM)", true, false, 0, 1},
      {"target_timezone", kString,
       "Target IANA timezone name (e.g., 'Asia/Tokyo', 'America/Los_Angeles'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       false, true, 0, 3}},
     3},
    {"get_time_ago",
     tool_get_time_ago,
     "Get the time a given number of days, hours, minutes and seconds ago in a specific timezone",
     {{"timezone", kString, kZoneHelp, false, true, 0, 0},
      {"days_ago", kInteger, "Whole days before now", false, false, 365000, 4},
      {"hours_ago", kInteger, "Whole hours before now", false, false, 100000000, 5},
      {"minutes_ago", kInteger, "Whole minutes before now", false, false, 100000000, 6},
      {"seconds_ago", kInteger, "Whole seconds before now", false, false, 100000000, 7}},
     5},
};

// Read from the rows defined above in this file, so each name is written once and keeps the
// table's order.
const char *const TOOL_NAMES[TOOL_COUNT] = {TOOLS[0].name, TOOLS[1].name, TOOLS[2].name};

// A linear scan with exact byte comparison; a null name returns before strcmp is reached.
const tool_def *tool_find(const char *name) {
  if (!name) return nullptr;
  for (const tool_def &tool : TOOLS)
    if (std::strcmp(name, tool.name) == 0) return &tool;
  return nullptr;
}

// Only the first nargs rows are compared.
const tool_arg *tool_arg_find(const tool_def &tool, const char *name) {
  for (int i = 0; i < tool.nargs; ++i)
    if (std::strcmp(tool.args[i].name, name) == 0) return &tool.args[i];
  return nullptr;
}

// The return says only whether a tool was found; whether it succeeded is in o->failed.
int tool_dispatch(const char *name, yyjson_val *args, tool_out *o) {
  const tool_def *tool = tool_find(name);
  if (!tool) return -1;
  tool->run(args, o);
  return 0;
}

// The three tools, each written once: name, function, catalogue text and
// arguments.
#include <cstring>

#include "timeutil.h"

namespace {

constexpr const char *kZoneHelp =
    "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the "
    "server's local timezone, '%s', when omitted.";

}  // namespace

const tool_def TOOLS[TOOL_COUNT] = {
    {"get_current_time",
     tool_get_current_time,
     "Get current time in a specific timezone",
     {{"timezone", "string", kZoneHelp, tool_arg::kLocalZoneDefault}},
     1,
     false},
    {"convert_time",
     tool_convert_time,
     "Convert time between timezones",
     {{"source_timezone", "string",
       "Source IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       tool_arg::kLocalZoneDefault},
      {"time", "string", "Time to convert in 24-hour format (HH:MM)", tool_arg::kPlain},
      {"target_timezone", "string",
       "Target IANA timezone name (e.g., 'Asia/Tokyo', 'America/Los_Angeles'). Optional: defaults "
       "to the server's local timezone, '%s', when omitted.",
       tool_arg::kLocalZoneDefault}},
     3,
     true},
    {"get_time_ago",
     tool_get_time_ago,
     "Get the time a given number of days, hours, minutes and seconds ago in a specific timezone",
     {{"timezone", "string", kZoneHelp, tool_arg::kLocalZoneDefault},
      {"days_ago", "integer", "Whole days before now", tool_arg::kMinimumZero},
      {"hours_ago", "integer", "Whole hours before now", tool_arg::kMinimumZero},
      {"minutes_ago", "integer", "Whole minutes before now", tool_arg::kMinimumZero},
      {"seconds_ago", "integer", "Whole seconds before now", tool_arg::kMinimumZero}},
     5,
     false},
};

const char *const TOOL_NAMES[TOOL_COUNT] = {TOOLS[0].name, TOOLS[1].name, TOOLS[2].name};

const tool_def *tool_find(const char *name) {
  if (!name) return nullptr;
  for (const tool_def &tool : TOOLS)
    if (std::strcmp(name, tool.name) == 0) return &tool;
  return nullptr;
}

int tool_dispatch(const char *name, yyjson_val *args, tool_out *o) {
  const tool_def *tool = tool_find(name);
  if (!tool) return -1;
  tool->run(args, o);
  return 0;
}

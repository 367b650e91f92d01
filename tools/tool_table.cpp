// The three tools, each written once: name, catalogue text, function and
// arguments, each argument with everything said of it anywhere.
#include "tools/tool_table.h"

#include "tools/tool_convert.h"
#include "tools/tool_time.h"

namespace {

constexpr tool_arg_kind kInteger = tool_arg_kind::integer;
constexpr const char *kZoneHelp =
    "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the "
    "server's local timezone, '%s', when omitted.";
constexpr tool_arg kZone = {.name = "timezone", .description = kZoneHelp, .local_zone_default = true};

}  // namespace

const tool_def TOOLS[TOOL_COUNT] = {
    {.name = "get_current_time",
     .description = "Get current time in a specific timezone",
     .run = run_current_time,
     .args = {kZone},
     .nargs = 1},
    {.name = "convert_time",
     .description = "Convert time between timezones",
     .run = run_conversion,
     .args = {{.name = "source_timezone",
               .description = "Source IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: "
                              "defaults to the server's local timezone, '%s', when omitted.",
               .local_zone_default = true},
              {.name = "time", .description = "Time to convert in 24-hour format (HH:MM)", .required = true},
              {.name = "target_timezone",
               .description = "Target IANA timezone name (e.g., 'Asia/Tokyo', 'America/Los_Angeles'). Optional: "
                              "defaults to the server's local timezone, '%s', when omitted.",
               .local_zone_default = true}},
     .nargs = 3},
    {.name = "get_time_ago",
     .description = "Get the time a given number of days, hours, minutes and seconds ago in a specific timezone",
     .run = run_time_ago,
     .args = {kZone,
              {.name = "days_ago", .kind = kInteger, .description = "Whole days before now", .maximum = 365000},
              {.name = "hours_ago", .kind = kInteger, .description = "Whole hours before now", .maximum = 100000000},
              {.name = "minutes_ago", .kind = kInteger, .description = "Whole minutes before now", .maximum = 100000000},
              {.name = "seconds_ago", .kind = kInteger, .description = "Whole seconds before now", .maximum = 100000000}},
     .nargs = 5},
};

const tool_def *tool_find(std::string_view name) {
  for (const tool_def &tool : TOOLS)
    if (name == tool.name) return &tool;
  return nullptr;
}

void tool_call(const tool_def &tool, yyjson_val *args, tool_out *o) { tool.run(tool, args, o); }

// The tool table: each tool and each of its arguments stated once, and the
// one way into a tool, shared by the MCP server and the CGI face. The table
// is constexpr here so its rows can be checked at compile time against the
// enums that index them (tool_table.cpp) and against the CGI face's order.
#pragma once

#include <iterator>
#include <string_view>

#include "tools/tool_convert.h"
#include "tools/tool_def.h"
#include "tools/tool_time.h"

// Each tool's arguments, in the order of its argument enum.
inline constexpr tool_arg TOOL_ZONE_ARG = {
    .name = "timezone",
    .description = "IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: defaults to the "
                   "server's local timezone, '%s', when omitted.",
    .local_zone_default = true};
inline constexpr tool_arg CURRENT_TIME_ARGS[] = {TOOL_ZONE_ARG};
inline constexpr tool_arg CONVERSION_ARGS[] = {
    {.name = "source_timezone",
     .description = "Source IANA timezone name (e.g., 'America/New_York', 'Europe/London'). Optional: "
                    "defaults to the server's local timezone, '%s', when omitted.",
     .local_zone_default = true},
    {.name = "time", .description = "Time to convert in 24-hour format (HH:MM)", .required = true},
    {.name = "target_timezone",
     .description = "Target IANA timezone name (e.g., 'Asia/Tokyo', 'America/Los_Angeles'). Optional: "
                    "defaults to the server's local timezone, '%s', when omitted.",
     .local_zone_default = true},
};
inline constexpr tool_arg TIME_AGO_ARGS[] = {
    TOOL_ZONE_ARG,
    {.name = "days_ago", .kind = tool_arg_kind::integer, .description = "Whole days before now", .maximum = 365000},
    {.name = "hours_ago", .kind = tool_arg_kind::integer, .description = "Whole hours before now", .maximum = 100000000},
    {.name = "minutes_ago", .kind = tool_arg_kind::integer, .description = "Whole minutes before now", .maximum = 100000000},
    {.name = "seconds_ago", .kind = tool_arg_kind::integer, .description = "Whole seconds before now", .maximum = 100000000},
};

// The tools, in the catalogue's order (the order of tool_id).
enum class tool_id { current_time, conversion, time_ago };
inline constexpr tool_def TOOLS[] = {
    {.name = "get_current_time",
     .description = "Get current time in a specific timezone",
     .run = run_current_time,
     .args = CURRENT_TIME_ARGS,
     .shown_in_view = true},
    {.name = "convert_time",
     .description = "Convert time between timezones",
     .run = run_conversion,
     .args = CONVERSION_ARGS,
     .shown_in_view = true},
    {.name = "get_time_ago",
     .description = "Get the time a given number of days, hours, minutes and seconds ago in a specific timezone",
     .run = run_time_ago,
     .args = TIME_AGO_ARGS},
};
constexpr int TOOL_COUNT = static_cast<int>(std::size(TOOLS));

constexpr const tool_def &tool_of(tool_id id) { return TOOLS[static_cast<int>(id)]; }
// The tool of this name in a table (every byte compared); null for none.
const tool_def *tool_find(std::string_view name, std::span<const tool_def> tools = TOOLS);
// Runs a tool: the one way the front ends enter one.
void tool_call(const tool_def &tool, yyjson_val *args, tool_out *o);

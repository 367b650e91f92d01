// The tool table of the 2026-07-28 era: each tool with a title, a
// description that says which names and forms it takes, and the JSON Schema
// of its structuredContent. The table of the 2025-06-18 era and the CGI API
// (tool_table.h) keeps its bytes.
#pragma once

#include <iterator>
#include <span>
#include <string_view>

#include "tools/modern_tools.h"

// A plain string literal, so adjacent-literal concatenation splices it into each zone argument and
// tool description, and all of them list the same forms in the same words.
#define MODERN_ZONE_FORMS                                                                                     \
  "a zone as Region/City ('America/New_York'), a city ('Tokyo', 'São Paulo'), a Windows zone id ('Tokyo "    \
  "Standard Time'), an abbreviation that names one zone ('JST'), or a UTC offset ('+05:30', 'UTC-3'; a fixed " \
  "offset, without summer time), in any letter case"

// Every argument whose description carries '%s' sets local_zone_default, and only those do: the
// four zone arguments in this file. MODERN_ZONE_ARG is shared by the current-time and time-ago
// tools.
inline constexpr tool_arg MODERN_ZONE_ARG = {
    .name = "timezone",
    .description = "The zone: " MODERN_ZONE_FORMS ". Optional: defaults to the server's local timezone, '%s'.",
    .local_zone_default = true};
// The current-time tool takes the shared zone argument and nothing else.
inline constexpr tool_arg MODERN_CURRENT_ARGS[] = {MODERN_ZONE_ARG};
// Entry order is the index order checked in modern_table.cpp. Only time is required. date has no
// zone default, because run_modern_conversion falls back to today in the source zone.
inline constexpr tool_arg MODERN_CONVERT_ARGS[] = {
    {.name = "source_timezone",
     .description = "The zone the time is read in: " MODERN_ZONE_FORMS ". Optional: defaults to the server's "
                    "local timezone, '%s'.",
     .local_zone_default = true},
    {.name = "time",
     .description = "The time of day in the source zone: H:MM, HH:MM, HH:MM:SS, or a 12-hour time such as "
                    "9:30pm or 12:00 AM",
     .required = true},
    {.name = "target_timezone",
     .description = "The zone to show the time in: " MODERN_ZONE_FORMS ". Optional: defaults to the server's "
                    "local timezone, '%s'.",
     .local_zone_default = true},
    {.name = "date",
     .description = "The date in the source zone, YYYY-MM-DD; that day's clock changes apply. Optional: "
                    "today in the source zone."},
};
// Each count has its own maximum, and none of them is required.
inline constexpr tool_arg MODERN_AGO_ARGS[] = {
    MODERN_ZONE_ARG,
    {.name = "days_ago", .kind = tool_arg_kind::integer, .description = "Whole days before now", .maximum = 365000},
    {.name = "hours_ago", .kind = tool_arg_kind::integer, .description = "Whole hours before now", .maximum = 100000000},
    {.name = "minutes_ago", .kind = tool_arg_kind::integer, .description = "Whole minutes before now", .maximum = 100000000},
    {.name = "seconds_ago", .kind = tool_arg_kind::integer, .description = "Whole seconds before now", .maximum = 100000000},
};
// Neither instant is required, because run_modern_time_span reads an absent one as now. timezone
// must stay last, as modern_table.cpp checks.
inline constexpr tool_arg MODERN_SPAN_ARGS[] = {
    {.name = "from",
     .description = "The earlier instant, usually: an ISO 8601 date-time with an offset "
                    "('2026-01-01T09:30:00+01:00'), or without one in the zone given by timezone "
                    "('2026-01-01T09:30'), or a date (its midnight there). Optional: now."},
    {.name = "to",
     .description = "The later instant, usually, in the same forms as from. Optional: now."},
    {.name = "timezone",
     .description = "The zone that instants without an offset are read in, and both are shown in: " MODERN_ZONE_FORMS
                    ". Optional: defaults to the server's local timezone, '%s'.",
     .local_zone_default = true},
};

// The JSON Schemas of the results (2020-12).
#define MODERN_READING_MEMBERS                                                                                   \
  "\"type\":\"object\",\"properties\":{\"timezone\":{\"type\":\"string\"},\"datetime\":{\"type\":\"string\"},"   \
  "\"day_of_week\":{\"type\":\"string\"},\"is_dst\":{\"type\":\"boolean\"},\"utc_offset\":{\"type\":\"string\"},"  \
  "\"abbreviation\":{\"type\":\"string\"},\"requested_timezone\":{\"type\":\"string\"},\"matched_by\":{\"type\":"   \
  "\"string\"},\"note\":{\"type\":\"string\"}},\"required\":[\"timezone\",\"datetime\",\"day_of_week\",\"is_dst\","   \
  "\"utc_offset\",\"abbreviation\"],\"additionalProperties\":false"
// Opens an object literal that each output schema continues and then closes with a final "}".
#define MODERN_SCHEMA_HEAD "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\","
// One shared reading schema, referenced as "#/$defs/reading". Beyond the six required members it
// allows requested_timezone, matched_by and note. The trailing comma lets the next member follow
// directly.
#define MODERN_READING_DEFS "\"$defs\":{\"reading\":{" MODERN_READING_MEMBERS "}},"
// The three members add_pair writes. They are used both at the top level and inside
// later_occurrence.
#define MODERN_PAIR_PROPERTIES                                                                               \
  "\"source\":{\"$ref\":\"#/$defs/reading\"},\"target\":{\"$ref\":\"#/$defs/reading\"},\"time_difference\":{" \
  "\"type\":\"string\"}"

// A reading is the whole result of the current-time and time-ago tools.
inline constexpr const char MODERN_READING_OUTPUT[] = MODERN_SCHEMA_HEAD MODERN_READING_MEMBERS "}";
// later_occurrence is required but may be null. This matches run_modern_conversion, which adds
// null for a single candidate, or for a repeated time an object with a note and a second pair.
inline constexpr const char MODERN_CONVERT_OUTPUT[] =
    MODERN_SCHEMA_HEAD MODERN_READING_DEFS "\"type\":\"object\",\"properties\":{" MODERN_PAIR_PROPERTIES
    ",\"date\":{\"type\":\"string\"},\"later_occurrence\":{\"oneOf\":[{\"type\":\"null\"},{\"type\":\"object\","
    "\"properties\":{\"note\":{\"type\":\"string\"}," MODERN_PAIR_PROPERTIES "},\"required\":[\"note\",\"source\","
    "\"target\",\"time_difference\"],\"additionalProperties\":false}]}},\"required\":[\"source\",\"target\","
    "\"time_difference\",\"date\",\"later_occurrence\"],\"additionalProperties\":false}";
// Mirrors run_modern_time_span: the from and to readings, total_seconds, the four signed span
// parts and description. All are required, and additionalProperties false rejects any other
// member.
inline constexpr const char MODERN_SPAN_OUTPUT[] =
    MODERN_SCHEMA_HEAD MODERN_READING_DEFS "\"type\":\"object\",\"properties\":{\"from\":{\"$ref\":\"#/$defs/"
    "reading\"},\"to\":{\"$ref\":\"#/$defs/reading\"},\"total_seconds\":{\"type\":\"integer\"},\"span\":{"
    "\"type\":\"object\",\"properties\":{\"days\":{\"type\":\"integer\"},\"hours\":{\"type\":\"integer\"},"
    "\"minutes\":{\"type\":\"integer\"},\"seconds\":{\"type\":\"integer\"}},\"required\":[\"days\",\"hours\","
    "\"minutes\",\"seconds\"],\"additionalProperties\":false},\"description\":{\"type\":\"string\"}},"
    "\"required\":[\"from\",\"to\",\"total_seconds\",\"span\",\"description\"],\"additionalProperties\":false}";

// The tools, in the catalogue's order (the order of modern_tool_id).
enum class modern_tool_id { current_time, conversion, time_ago, time_span };
// Rows are in enum order because modern_tool_of indexes this array by the enum's value. Only the
// first two rows set shown_in_view.
inline constexpr tool_def MODERN_TOOLS[] = {
    {.name = "get_current_time",
     .description = "Get the current time in a timezone. The zone may be named as people write it: "
                    MODERN_ZONE_FORMS ". An ambiguous or unknown name is an error that lists the zones it may "
                    "mean or the closest names.",
     .title = "Current time",
     .output_schema = MODERN_READING_OUTPUT,
     .run = run_modern_current_time,
     .args = MODERN_CURRENT_ARGS,
     .shown_in_view = true},
    {.name = "convert_time",
     .description = "Convert a time of day on a date (today when none is given) from one timezone to another, "
                    "with that day's clock changes applied. Times as H:MM, HH:MM, HH:MM:SS or 12-hour (9:30pm); "
                    "zones as people write them.",
     .title = "Convert a time between timezones",
     .output_schema = MODERN_CONVERT_OUTPUT,
     .run = run_modern_conversion,
     .args = MODERN_CONVERT_ARGS,
     .shown_in_view = true},
    {.name = "get_time_ago",
     .description = "Get the time a given number of days, hours, minutes and seconds ago in a timezone named as "
                    "people write it.",
     .title = "Time some while ago",
     .output_schema = MODERN_READING_OUTPUT,
     .run = run_modern_time_ago,
     .args = MODERN_AGO_ARGS},
    {.name = "get_time_span",
     .description = "How long ago or how long until: the signed span from one instant to another (either "
                    "defaults to now) in days, hours, minutes and seconds, with both instants shown in a "
                    "timezone. Instants as ISO 8601 date-times with an offset, or local to the zone, or dates.",
     .title = "Time between two instants",
     .output_schema = MODERN_SPAN_OUTPUT,
     .run = run_modern_time_span,
     .args = MODERN_SPAN_ARGS},
};

// Constant-evaluable, so the static_asserts in modern_table.cpp can read rows at compile time.
constexpr const tool_def &modern_tool_of(modern_tool_id id) { return MODERN_TOOLS[static_cast<int>(id)]; }

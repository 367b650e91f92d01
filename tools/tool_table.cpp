// The tool table's lookups, and its rows checked against the enums that
// index them: a row or an argument moved without its enumerator, or one
// added without one, stops the build here.
#include "tools/tool_table.h"

namespace {

constexpr bool row_is(tool_id id, std::string_view name) { return tool_of(id).name == name; }

// The last enumerator is named too, so it also fixes the argument count.
constexpr bool arg_is(tool_id id, int index, std::string_view name) {
  const std::span<const tool_arg> args = tool_of(id).args;
  return index >= 0 && static_cast<size_t>(index) < args.size() && args[static_cast<size_t>(index)].name == name;
}
constexpr bool last_arg_is(tool_id id, int index, std::string_view name) {
  return arg_is(id, index, name) && static_cast<size_t>(index) + 1 == tool_of(id).args.size();
}

static_assert(static_cast<int>(tool_id::time_ago) + 1 == TOOL_COUNT);
static_assert(row_is(tool_id::current_time, "get_current_time"));
static_assert(row_is(tool_id::conversion, "convert_time"));
static_assert(row_is(tool_id::time_ago, "get_time_ago"));

static_assert(last_arg_is(tool_id::current_time, CURRENT_TIME_ZONE, "timezone"));

static_assert(arg_is(tool_id::conversion, CONVERT_SOURCE_ZONE, "source_timezone"));
static_assert(arg_is(tool_id::conversion, CONVERT_TIME, "time"));
static_assert(last_arg_is(tool_id::conversion, CONVERT_TARGET_ZONE, "target_timezone"));

static_assert(arg_is(tool_id::time_ago, TIME_AGO_ZONE, "timezone"));
static_assert(arg_is(tool_id::time_ago, TIME_AGO_DAYS, "days_ago"));
static_assert(arg_is(tool_id::time_ago, TIME_AGO_HOURS, "hours_ago"));
static_assert(arg_is(tool_id::time_ago, TIME_AGO_MINUTES, "minutes_ago"));
static_assert(last_arg_is(tool_id::time_ago, TIME_AGO_SECONDS, "seconds_ago"));

}  // namespace

const tool_def *tool_find(std::string_view name, std::span<const tool_def> tools) {
  for (const tool_def &tool : tools)
    if (name == tool.name) return &tool;
  return nullptr;
}

void tool_call(const tool_def &tool, yyjson_val *args, tool_out *o) { tool.run(tool, args, o); }

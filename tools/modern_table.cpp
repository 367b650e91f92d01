// The modern table's rows checked against the enums that index them.
#include "tools/modern_table.h"

namespace {

// True when index lies inside the tool's argument list and names that argument. With last set, it
// must also be the final entry, so an argument appended without a matching check fails the build.
constexpr bool arg_is(modern_tool_id id, int index, std::string_view name, bool last = false) {
  const std::span<const tool_arg> args = modern_tool_of(id).args;
  const size_t at = static_cast<size_t>(index);
  // index >= 0 is tested first, so a negative index never reaches the comparison with the size.
  return index >= 0 && at < args.size() && args[at].name == name && (!last || at + 1 == args.size());
}

// The table has one row per enumerator (time_span is the last one), and each row's name is checked
// at its enumerator's position.
static_assert(std::size(MODERN_TOOLS) == static_cast<size_t>(modern_tool_id::time_span) + 1);
static_assert(std::string_view(modern_tool_of(modern_tool_id::current_time).name) == "get_current_time");
static_assert(std::string_view(modern_tool_of(modern_tool_id::conversion).name) == "convert_time");
static_assert(std::string_view(modern_tool_of(modern_tool_id::time_ago).name) == "get_time_ago");
static_assert(std::string_view(modern_tool_of(modern_tool_id::time_span).name) == "get_time_span");
// Each argument index constant is pinned, at compile time, to the name it must reach in self.args.
static_assert(arg_is(modern_tool_id::current_time, MODERN_CURRENT_ZONE, "timezone", true));
static_assert(arg_is(modern_tool_id::conversion, MODERN_CONVERT_SOURCE_ZONE, "source_timezone"));
static_assert(arg_is(modern_tool_id::conversion, MODERN_CONVERT_TIME, "time"));
static_assert(arg_is(modern_tool_id::conversion, MODERN_CONVERT_TARGET_ZONE, "target_timezone"));
static_assert(arg_is(modern_tool_id::conversion, MODERN_CONVERT_DATE, "date", true));
static_assert(arg_is(modern_tool_id::time_ago, MODERN_AGO_ZONE, "timezone"));
static_assert(arg_is(modern_tool_id::time_ago, MODERN_AGO_DAYS, "days_ago"));
static_assert(arg_is(modern_tool_id::time_ago, MODERN_AGO_HOURS, "hours_ago"));
static_assert(arg_is(modern_tool_id::time_ago, MODERN_AGO_MINUTES, "minutes_ago"));
static_assert(arg_is(modern_tool_id::time_ago, MODERN_AGO_SECONDS, "seconds_ago", true));
static_assert(arg_is(modern_tool_id::time_span, MODERN_SPAN_FROM, "from"));
static_assert(arg_is(modern_tool_id::time_span, MODERN_SPAN_TO, "to"));
static_assert(arg_is(modern_tool_id::time_span, MODERN_SPAN_ZONE, "timezone", true));

}  // namespace

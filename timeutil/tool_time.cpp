// get_current_time and get_time_ago: one time result object each, for now
// or for an exact elapsed interval before now (a day is always 86400 s).
#include "clock.h"
#include "format.h"
#include "tool_table.h"
#include "tools.h"

void tool_get_current_time(yyjson_val *args, tool_out *o) {
  const int64_t now = time_now_utc();
  tool_out_init(o);
  char key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *zone = zone_arg(args, "timezone", key, o);
  if (!zone) return;
  tool_start(o);
  if (o->failed) return;
  time_result_fill(o->doc, o->root, zone, now, key);
}

void tool_get_time_ago(yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  char key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *zone = zone_arg(args, "timezone", key, o);
  if (!zone) return;
  // The seconds in each unit; the arguments' bounds are the tool table's.
  static constexpr struct {
    const char *name;
    int64_t unit;
  } kUnits[] = {{"days_ago", TZ_SECONDS_PER_DAY},
                {"hours_ago", TZ_SECONDS_PER_HOUR},
                {"minutes_ago", TZ_SECONDS_PER_MINUTE},
                {"seconds_ago", 1}};
  static const tool_def &self = *tool_find("get_time_ago");
  int64_t interval = 0;  // at most 397636000000 s: no overflow
  for (const auto &u : kUnits) {
    interval += int_arg(args, *tool_arg_find(self, u.name), o) * u.unit;
    if (o->failed) return;
  }
  const int64_t now = time_now_utc();
  tool_start(o);
  if (o->failed) return;
  time_result_fill(o->doc, o->root, zone, now - interval, key);
}

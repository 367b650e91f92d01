// The current-time and time-ago tools: one time result object each, for now
// or for an exact elapsed interval before now (a day is always 86400 s).
#include "tools/tool_time.h"

#include "tools/clock.h"
#include "tools/format.h"

void run_current_time(const tool_def &self, yyjson_val *args, tool_out *o) {
  const int64_t now = time_now_utc();
  tool_out_init(o);
  char key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *zone = zone_arg(args, self.args[CURRENT_TIME_ZONE], key, o);
  if (!zone) return;
  tool_start(o);
  if (o->failed) return;
  time_result_fill(o->doc, o->root, zone, now, key);
}

void run_time_ago(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  char key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *zone = zone_arg(args, self.args[TIME_AGO_ZONE], key, o);
  if (!zone) return;
  // The seconds in each unit; the arguments' bounds are the tool table's.
  static constexpr struct {
    time_ago_arg arg;
    int64_t unit;
  } kUnits[] = {{TIME_AGO_DAYS, TZ_SECONDS_PER_DAY},
                {TIME_AGO_HOURS, TZ_SECONDS_PER_HOUR},
                {TIME_AGO_MINUTES, TZ_SECONDS_PER_MINUTE},
                {TIME_AGO_SECONDS, 1}};
  int64_t interval = 0;  // at most 397636000000 s: no overflow
  for (const auto &u : kUnits) {
    interval += int_arg(args, self.args[static_cast<size_t>(u.arg)], o) * u.unit;
    if (o->failed) return;
  }
  const int64_t now = time_now_utc();
  tool_start(o);
  if (o->failed) return;
  time_result_fill(o->doc, o->root, zone, now - interval, key);
}

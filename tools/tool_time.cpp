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
  const int64_t interval = interval_args(args, self.args.subspan(TIME_AGO_DAYS, 4), o);
  if (o->failed) return;
  const int64_t now = time_now_utc();
  tool_start(o);
  if (o->failed) return;
  time_result_fill(o->doc, o->root, zone, now - interval, key);
}

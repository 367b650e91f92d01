// The current-time and time-ago tools of the 2026-07-28 era.
#include "tools/clock.h"
#include "tools/modern_tools.h"
#include "tools/zone_ref.h"

void run_modern_current_time(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  const int64_t now = time_now_utc();
  zone_ref zone;
  // Unknown arguments are refused before the zone is read, and now is passed in so that an
  // ambiguity message shows each candidate zone's offset at the instant the answer would use.
  if (!only_known_args(self, args, o) || !people_zone_arg(args, self.args[MODERN_CURRENT_ZONE], now, &zone, o)) return;
  tool_start(o);
  if (o->failed) return;
  zone_ref_reading(o->doc, o->root, zone, now);
}

void run_modern_time_ago(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  const int64_t now = time_now_utc();
  zone_ref zone;
  if (!only_known_args(self, args, o) || !people_zone_arg(args, self.args[MODERN_AGO_ZONE], now, &zone, o)) return;
  // The four arguments from MODERN_AGO_DAYS on are read as days, hours, minutes and seconds; any
  // error sets failed and yields 0, hence the check that follows.
  const int64_t interval = interval_args(args, self.args.subspan(MODERN_AGO_DAYS, 4), o);
  if (o->failed) return;
  tool_start(o);
  if (o->failed) return;
  zone_ref_reading(o->doc, o->root, zone, now - interval);
}

// The time-span tool: how long from one instant to another ("how long ago",
// "how long until"). Each instant is an ISO 8601 date-time with an offset,
// or one local to the zone named (a date alone is its midnight), or now.
#include <cinttypes>
#include <cstdio>

#include "text/json_doc.h"
#include "tools/clock.h"
#include "tools/format.h"
#include "tools/modern_tools.h"
#include "tools/time_text.h"
#include "tools/zone_ref.h"

namespace {

// The forms named in both of instant_arg's error messages, so the two stay worded alike.
constexpr const char *kInstantForms =
    "an ISO 8601 date-time such as 2026-01-01T09:30:00+01:00 (with an offset), 2026-01-01T09:30 (in the zone given "
    "by timezone) or a date such as 2026-01-01; leave it out for now";

// "1 hour", "2 hours".
const char *plural(int64_t n) { return n == 1 ? "" : "s"; }

// The instant an argument names; false after recording an error.
bool instant_arg(yyjson_val *args, const tool_arg &arg, const zone_ref &zone, int64_t now, int64_t *t, tool_out *o) {
  yyjson_val *v = json_member(args, arg.name);
  // Absent and JSON null both mean now. The clock is read once per call, so leaving out both from
  // and to gives a span of zero.
  if (!v || yyjson_is_null(v)) {
    *t = now;
    return true;
  }
  if (!yyjson_is_str(v)) {
    tool_err(o, "%s must be a string: write %s", arg.name, kInstantForms);
    return false;
  }
  const std::string_view text(yyjson_get_str(v), yyjson_get_len(v));
  // Error messages echo at most 64 bytes of the text.
  const int shown = static_cast<int>(text.size() > 64 ? 64 : text.size());
  date_time_text when;
  civil_date day;
  // A date alone is tried first and becomes its local midnight: its wall reading is its day number
  // times 86400.
  if (read_date(text, &day)) {
    when.wall = tz_days_from_civil(day.year, day.month, day.day) * TZ_SECONDS_PER_DAY;
  } else if (!read_date_time(text, &when)) {
    tool_err(o, "Invalid %s '%.*s': write %s", arg.name, shown, text.data(), kInstantForms);
    return false;
  }
  if (when.has_offset) {
    *t = when.wall - when.offset;
    return true;
  }
  tz_cand cand[4];
  if (!zone.zone) {
    *t = when.wall - zone.fixed_offset;
    return true;
  }
  // No candidate means the wall time falls in a gap that a clock change skipped.
  if (tz_resolve_wall(zone.zone, when.wall, cand, 4) == 0) {
    tool_err(o, "Invalid %s: %.*s does not exist in %s (skipped by a clock change)", arg.name, shown, text.data(),
             zone.name);
    return false;
  }
  *t = cand[0].t;  // a repeated reading: its first occurrence
  return true;
}

// Returns null when allocation fails, and the caller then leaves that member out.
yyjson_mut_val *reading(tool_out *o, const zone_ref &zone, int64_t t) {
  yyjson_mut_val *obj = yyjson_mut_obj(o->doc);
  if (obj) zone_ref_reading(o->doc, obj, zone, t);
  return obj;
}

}  // namespace

void run_modern_time_span(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  const int64_t now = time_now_utc();
  zone_ref zone;
  // The zone is read before the instants, since instants without an offset are read in it.
  if (!only_known_args(self, args, o) || !people_zone_arg(args, self.args[MODERN_SPAN_ZONE], now, &zone, o)) return;
  int64_t from = 0, to = 0;
  if (!instant_arg(args, self.args[MODERN_SPAN_FROM], zone, now, &from, o) ||
      !instant_arg(args, self.args[MODERN_SPAN_TO], zone, now, &to, o))
    return;
  // The result document is started only after every argument has passed its checks.
  tool_start(o);
  if (o->failed) return;
  yyjson_mut_doc *doc = o->doc;
  if (yyjson_mut_val *f = reading(o, zone, from)) yyjson_mut_obj_add_val(doc, o->root, "from", f);
  if (yyjson_mut_val *t = reading(o, zone, to)) yyjson_mut_obj_add_val(doc, o->root, "to", t);
  const int64_t total = to - from;  // both within the years 1 to 9999: no overflow
  // Magnitude and sign are split so that every part carries the sign. total = -90061 gives size
  // 90061 = 86400 + 3600 + 60 + 1, so the span is -1 day, -1 hour, -1 minute and -1 second.
  const int64_t size = total < 0 ? -total : total, sign = total < 0 ? -1 : 1;
  const int64_t days = size / TZ_SECONDS_PER_DAY, hours = size % TZ_SECONDS_PER_DAY / TZ_SECONDS_PER_HOUR,
                minutes = size % TZ_SECONDS_PER_HOUR / TZ_SECONDS_PER_MINUTE, seconds = size % TZ_SECONDS_PER_MINUTE;
  yyjson_mut_obj_add_int(doc, o->root, "total_seconds", total);
  yyjson_mut_val *span = yyjson_mut_obj_add_obj(doc, o->root, "span");
  yyjson_mut_obj_add_int(doc, span, "days", sign * days);
  yyjson_mut_obj_add_int(doc, span, "hours", sign * hours);
  yyjson_mut_obj_add_int(doc, span, "minutes", sign * minutes);
  yyjson_mut_obj_add_int(doc, span, "seconds", sign * seconds);
  char text[160];
  // The text uses the magnitudes with "before" or "after": the same -90061 reads "to is 1 day, 1
  // hour, 1 minute and 1 second before from".
  std::snprintf(text, sizeof text,
                "to is %" PRId64 " day%s, %" PRId64 " hour%s, %" PRId64 " minute%s and %" PRId64 " second%s %s from",
                days, plural(days), hours, plural(hours), minutes, plural(minutes), seconds, plural(seconds),
                total < 0 ? "before" : "after");
  add_str(doc, o->root, "description", total == 0 ? "from and to are the same instant" : text);
}

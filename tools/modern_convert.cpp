// The conversion tool of the 2026-07-28 era: a time of day as people write
// it, on a given date (today in the source zone when none is given), shown
// in the target zone. That day's clock changes apply: a time skipped by one
// is refused, a repeated one is answered for its first occurrence with the
// second beside it.
#include <cstdio>

#include "text/json_doc.h"
#include "tools/clock.h"
#include "tools/format.h"
#include "tools/modern_tools.h"
#include "tools/time_text.h"
#include "tools/zone_ref.h"

namespace {

struct conversion {
  const zone_ref &source, &target;
  tool_out *o;
};

yyjson_mut_val *reading(const conversion &c, const zone_ref &zone, int64_t t) {
  yyjson_mut_val *obj = yyjson_mut_obj(c.o->doc);
  if (obj) zone_ref_reading(c.o->doc, obj, zone, t);
  return obj;
}

void add_pair(const conversion &c, yyjson_mut_val *obj, int64_t t) {
  yyjson_mut_val *source = reading(c, c.source, t), *target = reading(c, c.target, t);
  char diff[32];
  time_diff_str(zone_ref_offset(c.source, t, nullptr, nullptr, 0), zone_ref_offset(c.target, t, nullptr, nullptr, 0),
                diff, sizeof diff);
  if (source) yyjson_mut_obj_add_val(c.o->doc, obj, "source", source);
  if (target) yyjson_mut_obj_add_val(c.o->doc, obj, "target", target);
  add_str(c.o->doc, obj, "time_difference", diff);
}

// A string argument's whole bytes; false (and nothing read) when absent or null.
// forms says how to write it, for the error when it is not a string.
bool text_arg(yyjson_val *args, const tool_arg &arg, const char *forms, std::string_view *text, tool_out *o) {
  yyjson_val *v = json_member(args, arg.name);
  if (!v || yyjson_is_null(v)) return false;
  if (!yyjson_is_str(v)) {
    tool_err(o, "%s must be a string: write it as %s", arg.name, forms);
    return false;
  }
  *text = {yyjson_get_str(v), yyjson_get_len(v)};
  return true;
}

}  // namespace

void run_modern_conversion(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  const int64_t now = time_now_utc();
  if (!only_known_args(self, args, o)) return;
  std::string_view time_text;
  if (!text_arg(args, self.args[MODERN_CONVERT_TIME], TIME_OF_DAY_FORMS, &time_text, o)) {
    if (!o->failed) tool_err(o, "Missing required argument: time (%s)", TIME_OF_DAY_FORMS);
    return;
  }
  int seconds = 0;
  if (!read_time_of_day(time_text, &seconds)) {
    tool_err(o, "Invalid time '%.*s': write it as %s", static_cast<int>(time_text.size() > 64 ? 64 : time_text.size()),
             time_text.data(), TIME_OF_DAY_FORMS);
    return;
  }
  zone_ref source, target;
  if (!people_zone_arg(args, self.args[MODERN_CONVERT_SOURCE_ZONE], now, &source, o) ||
      !people_zone_arg(args, self.args[MODERN_CONVERT_TARGET_ZONE], now, &target, o))
    return;
  civil_date date;
  std::string_view date_text;
  if (text_arg(args, self.args[MODERN_CONVERT_DATE], DATE_FORM, &date_text, o)) {
    if (!read_date(date_text, &date)) {
      tool_err(o, "Invalid date '%.*s': write it as %s",
               static_cast<int>(date_text.size() > 64 ? 64 : date_text.size()), date_text.data(), DATE_FORM);
      return;
    }
  } else if (o->failed) {
    return;
  } else {  // today in the source zone, not the UTC date
    time_split(now, zone_ref_offset(source, now, nullptr, nullptr, 0), &date.year, &date.month, &date.day, nullptr,
               nullptr, nullptr, nullptr);
  }
  const int64_t wall = tz_days_from_civil(date.year, date.month, date.day) * TZ_SECONDS_PER_DAY + seconds;
  tz_cand cand[4];
  int n = 1;
  if (source.zone) {
    n = tz_resolve_wall(source.zone, wall, cand, 4);
  } else {
    cand[0].t = wall - source.fixed_offset;
  }
  char day[16];
  time_date_str(date.year, date.month, date.day, day, sizeof day);
  if (n == 0) {
    tool_err(o, "Invalid time: %.*s does not exist in %s on %s (skipped by a clock change)",
             static_cast<int>(time_text.size()), time_text.data(), source.name, day);
    return;
  }
  tool_start(o);
  if (o->failed) return;
  const conversion c{source, target, o};
  add_pair(c, o->root, cand[0].t);
  add_str(o->doc, o->root, "date", day);
  if (n == 1) {
    yyjson_mut_obj_add_null(o->doc, o->root, "later_occurrence");
    return;
  }
  yyjson_mut_val *later = yyjson_mut_obj(o->doc);
  if (!later) return;
  char note[512];
  time_repeat_note(note, sizeof note, time_text, source.name, day, cand[0].t,
                   zone_ref_offset(source, cand[0].t, nullptr, nullptr, 0), cand[1].t,
                   zone_ref_offset(source, cand[1].t, nullptr, nullptr, 0));
  add_str(o->doc, later, "note", note);
  add_pair(c, later, cand[1].t);
  yyjson_mut_obj_add_val(o->doc, o->root, "later_occurrence", later);
}

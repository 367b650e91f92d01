// The conversion tool: a wall-clock HH:MM on today's date in the source zone, shown
// in the target zone. A time skipped by a clock change is refused; a repeated
// one is answered for its first occurrence with the second beside it.
#include <cstdio>
#include <cstring>

#include "tools/tool_convert.h"

#include "text/json_doc.h"
#include "tools/clock.h"
#include "tools/format.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "HH:MM", 00:00 to 23:59, nothing else; the reader's length must match the
// text's (no escaped NUL).
bool parse_hhmm(yyjson_val *v, int *hh, int *mm) {
  const char *s = yyjson_get_str(v);
  if (yyjson_get_len(v) != 5 || std::strlen(s) != 5) return false;
  if (!is_digit(s[0]) || !is_digit(s[1]) || s[2] != ':' || !is_digit(s[3]) || !is_digit(s[4]))
    return false;
  *hh = (s[0] - '0') * 10 + (s[1] - '0');
  *mm = (s[3] - '0') * 10 + (s[4] - '0');
  return *hh <= 23 && *mm <= 59;
}

void add_pair(tool_out *o, yyjson_mut_val *obj, const tz_zone *src, const char *src_key,
              const tz_zone *dst, const char *dst_key, int64_t t) {
  yyjson_mut_val *source = time_result_obj(o->doc, src, t, src_key);
  yyjson_mut_val *target = time_result_obj(o->doc, dst, t, dst_key);
  char diff[32];
  time_diff_str(tz_offset(src, t, nullptr, nullptr, 0), tz_offset(dst, t, nullptr, nullptr, 0),
                diff, sizeof diff);
  if (source) yyjson_mut_obj_add_val(o->doc, obj, "source", source);
  if (target) yyjson_mut_obj_add_val(o->doc, obj, "target", target);
  add_str(o->doc, obj, "time_difference", diff);
}

// The second occurrence of a repeated wall time: a note saying so, and the
// pair for that instant.
void add_later_occurrence(tool_out *o, const char *time_text, const int32_t date[3], const tz_zone *src,
                          const char *src_key, const tz_zone *dst, const char *dst_key, const tz_cand cand[2]) {
  yyjson_mut_val *later = yyjson_mut_obj(o->doc);
  if (!later) return;
  char day[16], note[512];
  time_date_str(date[0], date[1], date[2], day, sizeof day);
  time_repeat_note(note, sizeof note, time_text, src_key, day, cand[0].t, tz_offset(src, cand[0].t, nullptr, nullptr, 0),
                   cand[1].t, tz_offset(src, cand[1].t, nullptr, nullptr, 0));
  add_str(o->doc, later, "note", note);
  add_pair(o, later, src, src_key, dst, dst_key, cand[1].t);
  yyjson_mut_obj_add_val(o->doc, o->root, "later_occurrence", later);
}

}  // namespace

void run_conversion(const tool_def &self, yyjson_val *args, tool_out *o) {
  tool_out_init(o);
  yyjson_val *time = json_member(args, self.args[CONVERT_TIME].name);
  if (!yyjson_is_str(time)) {
    tool_err(o, "Missing required argument: %s", self.args[CONVERT_TIME].name);
    return;
  }
  int hh = 0, mm = 0;
  if (!parse_hhmm(time, &hh, &mm)) {
    tool_err(o, "Invalid time format. Expected HH:MM [24-hour format]");
    return;
  }
  char src_key[TOOL_ZONE_KEY_SIZE], dst_key[TOOL_ZONE_KEY_SIZE];
  const tz_zone *src = zone_arg(args, self.args[CONVERT_SOURCE_ZONE], src_key, o);
  if (!src) return;
  const tz_zone *dst = zone_arg(args, self.args[CONVERT_TARGET_ZONE], dst_key, o);
  if (!dst) return;

  // Today is the source zone's date, not the UTC date.
  const int64_t now = time_now_utc();
  int32_t date[3];
  time_split(now, tz_offset(src, now, nullptr, nullptr, 0), &date[0], &date[1], &date[2], nullptr, nullptr,
             nullptr, nullptr);
  const int64_t wall = tz_days_from_civil(date[0], date[1], date[2]) * TZ_SECONDS_PER_DAY +
                       hh * TZ_SECONDS_PER_HOUR + mm * TZ_SECONDS_PER_MINUTE;
  tz_cand cand[4];
  const int n = tz_resolve_wall(src, wall, cand, 4);
  const char *time_text = yyjson_get_str(time);
  if (n == 0) {
    tool_err(o, "Invalid time: %s does not exist in %s on %04d-%02d-%02d (skipped by a clock change)",
             time_text, src_key, date[0], date[1], date[2]);
    return;
  }
  tool_start(o);
  if (o->failed) return;
  add_pair(o, o->root, src, src_key, dst, dst_key, cand[0].t);
  if (n == 1)
    yyjson_mut_obj_add_null(o->doc, o->root, "later_occurrence");
  else
    add_later_occurrence(o, time_text, date, src, src_key, dst, dst_key, cand);
}

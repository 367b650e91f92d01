// A daylight-saving rule's changes in one year, for the offset lookup and the
// wall-clock resolution alike. The year is taken apart once (first day, leap,
// weekday of its first day), so a change costs no calendar conversion.
// Inline: both callers are hot paths. tz_rule_cache.h keeps the years worked
// out lately.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"

namespace tz_rule_year {

struct calendar_year {
  int year;
  int64_t jan1;  // day number of January 1
  bool leap;
  int jan1_weekday;
};

inline calendar_year year_of(int y) {
  const int64_t jan1 = tz_days_from_civil(y, 1, 1);
  return {y, jan1, tz_leap_year(y), tz_weekday(jan1)};
}

inline int64_t next_jan1(const calendar_year &y) { return y.jan1 + (y.leap ? 366 : 365); }

// The year holding day number `days`, found from an estimate and the exact
// first days of the years: cheaper than a full civil-date conversion.
inline calendar_year year_holding(int64_t days) {
  calendar_year y = year_of(static_cast<int>(1970 + days * 400 / 146097));  // off by one at most, near a new year
  while (days < y.jan1) y = year_of(y.year - 1);
  while (days >= next_jan1(y)) y = year_of(y.year + 1);
  return y;
}

inline calendar_year year_before(const calendar_year &y) {
  const bool leap = tz_leap_year(y.year - 1);
  return {y.year - 1, y.jan1 - (leap ? 366 : 365), leap, (y.jan1_weekday + (leap ? 5 : 6)) % 7};
}

// Days before the first of each month in a common year, and the year's
// length after December: month m has kDaysBefore[m] - kDaysBefore[m - 1] days.
inline constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The day number of the change rule r makes in year y (taken apart already,
// so that month starts come from the table and weekdays from January 1's).
// Mm.w.d rules need month 1..12 and week 1..5 (pz_read admits no others).
inline int64_t rule_day(const tz_rule &r, const calendar_year &y) {
  if (r.kind == PZ_DAY_OF_YEAR) return y.jan1 + r.day;
  if (r.kind == PZ_JULIAN) return y.jan1 + r.day - 1 + (y.leap && r.day >= 60 ? 1 : 0);  // Feb 29 never counted
  const int m = r.month - 1, leap_day = y.leap && m >= 2 ? 1 : 0;
  const int64_t first = y.jan1 + kDaysBefore[m] + leap_day;
  const int first_weekday = (y.jan1_weekday + kDaysBefore[m] + leap_day) % 7;
  const int64_t next_month = first + kDaysBefore[m + 1] - kDaysBefore[m] + (y.leap && m == 1 ? 1 : 0);
  int64_t day = first + (r.day - first_weekday + 7) % 7 + 7 * (r.week - 1);
  while (day >= next_month) day -= 7;  // week 5 means "the last"
  return day;
}

// The instant of a rule's change in a year: its day and local time, counted
// in the offset in force before it.
inline int64_t change_at(const tz_rule &rule, const calendar_year &y, int offset_before) {
  return rule_day(rule, y) * TZ_SECONDS_PER_DAY + rule.time - offset_before;
}

// The year's start and end of daylight time.
inline int64_t start_at(const tz_posix &rule, const calendar_year &y) { return change_at(rule.start, y, rule.std_off); }
inline int64_t end_at(const tz_posix &rule, const calendar_year &y) { return change_at(rule.end, y, rule.dst_off); }

// True when no change of the years before and after y can fall in [from, to]:
// a change lies on a day of its own year, so the year before makes its last
// by y's January 1 plus the later change time, and the year after its first
// from its own January 1 plus the earlier one.
inline bool only_own_changes(const tz_posix &rule, const calendar_year &y, int64_t from, int64_t to) {
  const int64_t late = std::max(rule.start.time - rule.std_off, rule.end.time - rule.dst_off);
  const int64_t early = std::min(rule.start.time - rule.std_off, rule.end.time - rule.dst_off);
  return y.jan1 * TZ_SECONDS_PER_DAY + late < from && next_jan1(y) * TZ_SECONDS_PER_DAY + early > to;
}

// 1 when daylight time is in force at t by a daylight-saving rule, y being
// the year holding t's local standard day (year_holding). Comparisons of t
// with the changes of y and its neighbouring years, and with where those
// could first reach into y (only_own_changes), are all it depends on.
int dst_at(const tz_posix &rule, const calendar_year &y, int64_t t);

}  // namespace tz_rule_year

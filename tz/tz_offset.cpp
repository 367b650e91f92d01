// The UTC-offset lookup: stored entries for the instants they cover, the
// zone's POSIX rule after its last entry, and the base values (the state at
// 2015-01-01) before the first entry. Pure: no heap, no global state; the
// rules were read when the tables were generated (TZ_RULES).
#include <algorithm>
#include <cstring>
#include <utility>

#include "tz.h"
#include "tz_posix.h"
#include "tz_tables.h"

namespace {

struct Answer {
  int off;
  int dst;
  const char *abbr;
};

Answer base_values(const tz_zone_rec &r) {
  return {r.base_off, r.base_dst ? 1 : 0, TZ_ABBR_POOL + r.base_abbr};
}

// The rule names its own abbreviations, but the tables' are authoritative:
// take the latest entry with the same DST flag, else the base abbreviation.
const char *abbr_like(const tz_zone_rec &r, int dst) {
  for (uint32_t i = r.tr_count; i-- > 0;) {
    const uint32_t j = r.tr_first + i;
    if ((TZ_TR_DST[j] ? 1 : 0) == dst) return TZ_ABBR_POOL + TZ_TR_ABBR[j];
  }
  return TZ_ABBR_POOL + r.base_abbr;
}

// A year as the rules need it: its first day, whether it is a leap year,
// and the weekday of its first day.
struct Year {
  int year;
  int64_t jan1;
  bool leap;
  int jan1_weekday;
};

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Year year_of(int y) {
  const int64_t jan1 = tz_days_from_civil(y, 1, 1);
  return {y, jan1, is_leap(y), tz_weekday(jan1)};
}

// The year holding day number `days`, found from an estimate and the exact
// first days of the years: cheaper than a full civil-date conversion.
Year year_holding(int64_t days) {
  Year y = year_of(static_cast<int>(1970 + days * 400 / 146097));  // off by one at most, near a new year
  while (days < y.jan1) y = year_of(y.year - 1);
  while (days >= y.jan1 + (y.leap ? 366 : 365)) y = year_of(y.year + 1);
  return y;
}

Year year_before(const Year &y) {
  const bool leap = is_leap(y.year - 1);
  return {y.year - 1, y.jan1 - (leap ? 366 : 365), leap, (y.jan1_weekday + (leap ? 5 : 6)) % 7};
}

// rule_day for a year already taken apart: month starts from a table and the
// weekday from the year's first, so no calendar conversion per change.
int64_t rule_day_in(const tz_rule &r, const Year &y) {
  if (r.kind == PZ_DAY_OF_YEAR) return y.jan1 + r.day;
  if (r.kind == PZ_JULIAN) return y.jan1 + r.day - 1 + (y.leap && r.day >= 60 ? 1 : 0);  // Feb 29 never counted
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int m = r.month - 1, leap_day = y.leap && m >= 2 ? 1 : 0;
  const int64_t first = y.jan1 + kBefore[m] + leap_day;
  const int first_weekday = (y.jan1_weekday + kBefore[m] + leap_day) % 7;
  const int64_t next_month = first + kLength[m] + (y.leap && m == 1 ? 1 : 0);
  int64_t day = first + (r.day - first_weekday + 7) % 7 + 7 * (r.week - 1);
  while (day >= next_month) day -= 7;  // week 5 means "the last"
  return day;
}

// The instant of a rule's change in a year: its day and local time, counted
// in the offset in force before it.
int64_t change_at(const tz_rule &rule, const Year &y, int offset_before) {
  return rule_day_in(rule, y) * 86400 + rule.time - offset_before;
}

// Daylight time or not at t by the general method: the starts and ends of
// the years around t, stably sorted, the latest at or before t deciding. When
// two fall on the same instant the later-formed one wins, which keeps
// "<+00>0<+01>,0/0,J365/25" in daylight time across each new year.
int dst_by_sorting(const tz_posix &rule, const Year &year, int64_t t) {
  struct Cand {
    int64_t t;
    int dst;
  } c[6];
  int n = 0;
  for (const Year &y : {year_before(year), year, year_of(year.year + 1)}) {
    c[n++] = {change_at(rule.start, y, rule.std_off), 1};
    c[n++] = {change_at(rule.end, y, rule.dst_off), 0};
  }
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && c[j - 1].t > c[j].t; --j) std::swap(c[j - 1], c[j]);
  for (int i = n - 1; i >= 0; --i)
    if (c[i].t <= t) return c[i].dst;
  return 0;
}

// The same answer from the changes of t's own year, and of the year before
// when t comes before both: two or four days found instead of six and a
// sort. It answers only when no change of a neighbouring year can fall
// between those changes and t; otherwise (-1) the general method decides.
int dst_by_year(const tz_posix &rule, const Year &year, int64_t t) {
  const int S = rule.std_off, D = rule.dst_off;
  const int64_t start = change_at(rule.start, year, S), end = change_at(rule.end, year, D);
  const int64_t lo = start < end ? start : end, hi = start < end ? end : start;
  // A rule's change lies on a day of its own year, so the year before ends
  // its changes by jan1 plus the later time, the year after starts its own at
  // its jan1 plus the earlier one.
  const int64_t next_jan1 = year.jan1 + (year.leap ? 366 : 365);
  const int64_t late = std::max(rule.start.time - S, rule.end.time - D);
  const int64_t early = std::min(rule.start.time - S, rule.end.time - D);
  if (year.jan1 * 86400 + late >= lo || next_jan1 * 86400 + early <= std::max(hi, t)) return -1;
  if (t >= hi) return start > end ? 1 : 0;  // equal: the end, formed later, wins
  if (t >= lo) return start < end ? 1 : 0;
  const Year before = year_before(year);
  const int64_t prev_start = change_at(rule.start, before, S), prev_end = change_at(rule.end, before, D);
  if (std::max(prev_start, prev_end) > t) return -1;
  return prev_start > prev_end ? 1 : 0;
}

Answer from_rule(const tz_zone_rec &r, int64_t t) {
  const tz_posix &rule = TZ_RULES[TZ_ZONE_RULE[&r - TZ_ZONES]];
  if (rule.kind == PZ_UNUSABLE) return base_values(r);
  if (rule.kind == PZ_STD_ONLY) return {rule.std_off, 0, abbr_like(r, 0)};
  const Year year = year_holding((t + rule.std_off) / 86400);  // truncating, as intended
  int dst = dst_by_year(rule, year, t);
  if (dst < 0) dst = dst_by_sorting(rule, year, t);
  return {dst ? rule.dst_off : rule.std_off, dst, abbr_like(r, dst)};
}

Answer lookup(const tz_zone_rec &r, int64_t t) {
  // Before 2015 and in zones without entries the base values hold. In the
  // stretch from 2015 up to a zone's first entry they hold too: they are the
  // state actually in force there, while the rule describes the zone after
  // its last entry.
  if (t < TZ_EPOCH || r.tr_count == 0) return base_values(r);
  const int64_t rel = t - TZ_EPOCH;
  const uint32_t *times = TZ_TR_T + r.tr_first;
  if (rel > times[r.tr_count - 1] && r.has_rule) return from_rule(r, t);  // after the last entry
  int lo = 0, hi = r.tr_count - 1, found = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (times[mid] <= rel) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0) return base_values(r);
  const uint32_t j = r.tr_first + static_cast<uint32_t>(found);
  return {TZ_TR_OFF[j], TZ_TR_DST[j] ? 1 : 0, TZ_ABBR_POOL + TZ_TR_ABBR[j]};
}

}  // namespace

int tz_offset(const tz_zone *zone, int64_t t, int *is_dst, char *abbr, size_t abbr_size) {
  if (!zone) return 0;
  const Answer a = lookup(*zone->rec, std::clamp(t, TZ_INSTANT_MIN, TZ_INSTANT_MAX));
  if (is_dst) *is_dst = a.dst;
  if (abbr && abbr_size) {
    const size_t n = strnlen(a.abbr, abbr_size - 1);
    std::memcpy(abbr, a.abbr, n);
    abbr[n] = '\0';
  }
  return a.off;
}

// The UTC-offset lookup: stored entries for the instants they cover, the
// zone's POSIX rule after its last entry, and the base values (the state at
// 2015-01-01) before the first entry. Pure: no heap, no global state; the
// rules were read when the tables were generated (TZ_RULES).
#include <algorithm>
#include <cstring>
#include <utility>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_year.h"
#include "tz/internal/tz_tables.h"

namespace {

using namespace tz_rule_year;

struct offset_answer {
  int off;
  int dst;
  const char *abbr;
};

offset_answer base_values(const tz_zone_rec &r) {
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

// Daylight time or not at t by the general method: the starts and ends of
// the years around t, stably sorted, the latest at or before t deciding. When
// two fall on the same instant the later-formed one wins, which keeps
// "<+00>0<+01>,0/0,J365/25" in daylight time across each new year.
int dst_by_sorting(const tz_posix &rule, const calendar_year &year, int64_t t) {
  struct Cand {
    int64_t t;
    int dst;
  } c[6];
  int n = 0;
  for (const calendar_year &y : {year_before(year), year, year_of(year.year + 1)}) {
    c[n++] = {start_at(rule, y), 1};
    c[n++] = {end_at(rule, y), 0};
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
int dst_by_year(const tz_posix &rule, const calendar_year &year, int64_t t) {
  const int64_t start = start_at(rule, year), end = end_at(rule, year);
  const int64_t lo = std::min(start, end), hi = std::max(start, end);
  if (!only_own_changes(rule, year, lo, std::max(hi, t))) return -1;
  if (t >= hi) return start > end ? 1 : 0;  // equal: the end, formed later, wins
  if (t >= lo) return start < end ? 1 : 0;
  const calendar_year before = year_before(year);
  const int64_t prev_start = start_at(rule, before), prev_end = end_at(rule, before);
  if (std::max(prev_start, prev_end) > t) return -1;
  return prev_start > prev_end ? 1 : 0;
}

offset_answer from_rule(const tz_zone_rec &r, int64_t t) {
  const tz_posix &rule = TZ_RULES[TZ_ZONE_RULE[&r - TZ_ZONES]];
  if (rule.kind == PZ_UNUSABLE) return base_values(r);
  if (rule.kind == PZ_STD_ONLY) return {rule.std_off, 0, abbr_like(r, 0)};
  const calendar_year year = year_holding((t + rule.std_off) / TZ_SECONDS_PER_DAY);  // truncating, as intended
  int dst = dst_by_year(rule, year, t);
  if (dst < 0) dst = dst_by_sorting(rule, year, t);
  return {dst ? rule.dst_off : rule.std_off, dst, abbr_like(r, dst)};
}

offset_answer lookup(const tz_zone_rec &r, int64_t t) {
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
  const offset_answer a = lookup(*zone->rec, std::clamp(t, TZ_INSTANT_MIN, TZ_INSTANT_MAX));
  if (is_dst) *is_dst = a.dst;
  if (abbr && abbr_size) {
    const size_t n = strnlen(a.abbr, abbr_size - 1);
    std::memcpy(abbr, a.abbr, n);
    abbr[n] = '\0';
  }
  return a.off;
}

// Daylight time or not at an instant, from a rule and the year holding the
// instant: the uncached method, which the rule-year cache also takes its
// answers from (tz_rule_cache.cpp).
#include <algorithm>
#include <utility>

#include "tz/internal/tz_rule_year.h"

namespace tz_rule_year {

namespace {

// The general method: the starts and ends of the years around t, stably
// sorted, the latest at or before t deciding. When two fall on the same
// instant the later-formed one wins, which keeps "<+00>0<+01>,0/0,J365/25"
// in daylight time across each new year.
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

}  // namespace

int dst_at(const tz_posix &rule, const calendar_year &year, int64_t t) {
  const int dst = dst_by_year(rule, year, t);
  return dst >= 0 ? dst : dst_by_sorting(rule, year, t);
}

}  // namespace tz_rule_year

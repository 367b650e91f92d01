// Filling the rule-year cache (tz/internal/tz_rule_cache.h). In the common
// case a year's changes are read off as the uncached method decides; in any
// other the flag is taken from that method itself at the start of the year
// and at each instant where its answer can change. Either way the kept
// changes give its answers exactly.
#include "tz/internal/tz_rule_cache.h"

#include <algorithm>
#include <iterator>

namespace tz_rule_cache {

// Zero-filled: an empty slot's instants (0 .. -1) hold nothing after 2015.
rule_year slots[kSlots];
bool enabled = true;

namespace {

using namespace tz_rule_year;

// The common case, read off as dst_at would decide it: the year's own two
// changes decide each of its instants (only_own_changes holds up to the
// last), and the year before made its last change by the year's first
// instant. About as costly as one uncached lookup, so a year replaced often
// costs little.
bool by_own_changes(rule_year &y, const tz_posix &rule) {
  const int64_t lo = std::min(y.start, y.end), hi = std::max(y.start, y.end);
  if (!only_own_changes(rule, y.year, lo, std::max(hi, y.past - 1))) return false;
  const calendar_year before = year_before(y.year);
  const int64_t prev_start = start_at(rule, before), prev_end = end_at(rule, before);
  if (std::max(prev_start, prev_end) > y.first) return false;
  y.changes = 2;
  y.at[0] = lo;
  y.at[1] = hi;
  y.dst[0] = prev_start > prev_end ? 1 : 0;
  y.dst[1] = y.start < y.end ? 1 : 0;
  y.dst[2] = y.start > y.end ? 1 : 0;  // equal: the end, formed later, wins
  return true;
}

void work_out(rule_year &y, const tz_posix &rule, int key, const calendar_year &year) {
  y.rule = key;
  y.year = year;
  y.first = year.jan1 * TZ_SECONDS_PER_DAY - rule.std_off;
  y.past = next_jan1(year) * TZ_SECONDS_PER_DAY - rule.std_off;
  y.start = start_at(rule, year);
  y.end = end_at(rule, year);
  if (by_own_changes(y, rule)) return;
  // Where dst_at compares t: the changes of the year and of the years either
  // side, and the instant from which only_own_changes stops holding.
  const calendar_year before = year_before(year), after = year_of(year.year + 1);
  const int64_t early = std::min(rule.start.time - rule.std_off, rule.end.time - rule.dst_off);
  int64_t cand[] = {start_at(rule, before), end_at(rule, before), y.start, y.end,
                    start_at(rule, after),  end_at(rule, after),  y.past + rule.std_off + early};
  std::sort(std::begin(cand), std::end(cand));
  y.dst[0] = static_cast<uint8_t>(tz_rule_year::dst_at(rule, year, y.first));
  int n = 0;
  for (const int64_t c : cand) {
    if (c <= y.first || c >= y.past) continue;
    const int dst = tz_rule_year::dst_at(rule, year, c);
    if (dst == y.dst[n]) continue;
    if (n == kMaxChanges) {
      y.changes = -1;
      return;
    }
    y.at[n++] = c;
    y.dst[n] = static_cast<uint8_t>(dst);
  }
  y.changes = n;
}

}  // namespace

const rule_year &fill(const tz_posix &rule, int key, int64_t t) {
  const calendar_year year = year_holding((t + rule.std_off) / TZ_SECONDS_PER_DAY);
  rule_year &y = slots[slot_of(key, year.year)];
  if (y.rule != key || t < y.first || t >= y.past) work_out(y, rule, key, year);
  return y;
}

}  // namespace tz_rule_cache

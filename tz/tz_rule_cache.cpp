// Filling the rule-year cache (tz/internal/tz_rule_cache.h). A year's flag is
// taken from the uncached method itself at the start of the year and at each
// instant where that method's answer can change, so the kept changes give
// its answers exactly.
#include "tz/internal/tz_rule_cache.h"

#include <algorithm>
#include <iterator>

namespace tz_rule_cache {

// Zero-filled: an empty slot's instants (0 .. -1) hold nothing after 2015.
rule_year slots[kSlots];
bool enabled = true;

namespace {

using namespace tz_rule_year;

void work_out(rule_year &y, const tz_posix &rule, int key, const calendar_year &year) {
  y.rule = key;
  y.year = year;
  y.first = year.jan1 * TZ_SECONDS_PER_DAY - rule.std_off;
  y.past = next_jan1(year) * TZ_SECONDS_PER_DAY - rule.std_off;
  y.start = start_at(rule, year);
  y.end = end_at(rule, year);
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

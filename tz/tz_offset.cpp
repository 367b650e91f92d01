// The UTC-offset lookup: stored entries for the instants they cover, the
// zone's POSIX rule after its last entry, and the base values (the state at
// 2015-01-01) before the first entry. No heap; the rules were read when the
// tables were generated (TZ_RULES), and the years they make past the last
// entries are kept in the rule-year cache (tz_rule_cache.h).
#include <algorithm>
#include <cstring>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_cache.h"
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

offset_answer from_rule(const tz_zone_rec &r, int64_t t) {
  const int index = TZ_ZONE_RULE[&r - TZ_ZONES];
  const tz_posix &rule = TZ_RULES[index];
  if (rule.kind == PZ_UNUSABLE) return base_values(r);
  if (rule.kind == PZ_STD_ONLY) return {rule.std_off, 0, abbr_like(r, 0)};
  const int dst = tz_rule_cache::enabled
                      ? tz_rule_cache::dst_at(rule, tz_rule_cache::find(rule, index, t), t)
                      : dst_at(rule, year_holding((t + rule.std_off) / TZ_SECONDS_PER_DAY), t);  // truncating, as intended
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
  // The last entry at or before rel, by halving without branches on the
  // comparisons: over random instants a branch on each would mispredict half
  // the time.
  const uint32_t *last = times;
  for (uint32_t n = r.tr_count; n > 1;) {
    const uint32_t half = n / 2;
    last = last[half] <= rel ? last + half : last;
    n -= half;
  }
  if (*last > rel) return base_values(r);
  const uint32_t j = r.tr_first + static_cast<uint32_t>(last - times);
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

// The years of daylight-saving rules worked out lately, so that lookups past
// a zone's last entry (2038 on, in most zones) need not find a year's changes
// afresh each time. A fixed table of kSlots years, each slot chosen by its
// rule and year; a year that lands on a taken slot replaces the one there.
// Everything kept is worked out from the compiled tables alone, and a slot
// answers only for the rule and the instants it was filled for, so whatever
// the order of lookups an answer is the one the uncached method gives.
// Single-threaded, as the rest of the engine.
#pragma once

#include <cstdint>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_year.h"

namespace tz_rule_cache {

// Flag changes a kept year can list; a year with more (none of the tables'
// rules has more than two) is answered by the uncached method.
constexpr int kMaxChanges = 3;
constexpr int kSlots = 256;  // a power of two

// One rule's year: the instants whose local standard day lies in it.
struct rule_year {
  int rule;                     // the rule's key (its index into TZ_RULES)
  int changes;                  // flag changes in [first, past); -1: too many to list
  int64_t first, past;          // the year's instants are first .. past - 1
  tz_rule_year::calendar_year year;
  int64_t start, end;           // the rule's start and end of daylight time in the year
  int64_t at[kMaxChanges];      // the flag changes, rising
  uint8_t dst[kMaxChanges + 1];  // the flag before at[0], from at[0] on, ...
};

extern rule_year slots[kSlots];
// False: every lookup works its year out afresh (the tests' reference).
extern bool enabled;

// The slot a rule's year goes in: consecutive years of one rule in
// consecutive slots, so a run of years fits before any is replaced.
inline int slot_of(int rule, int64_t year) { return static_cast<int>((year + rule * 37) & (kSlots - 1)); }

// Fills the slot of the year of `rule` holding instant t, unless it holds it.
const rule_year &fill(const tz_posix &rule, int key, int64_t t);

// The year of a daylight-saving rule holding instant t, which lies after 1970
// in the rule's standard time (after the zone's last entry, so after 2015).
// key names the rule and no other: the engine gives its index into TZ_RULES.
// The year is first looked for in the slot of its estimated number, the
// average Gregorian year's seconds apart (one off only near a new year).
inline const rule_year &find(const tz_posix &rule, int key, int64_t t) {
  const rule_year &y = slots[slot_of(key, 1970 + (t + rule.std_off) / 31556952)];
  if (y.rule == key && t >= y.first && t < y.past) return y;
  return fill(rule, key, t);
}

// 1 when daylight time is in force at t, an instant of year y of rule.
inline int dst_at(const tz_posix &rule, const rule_year &y, int64_t t) {
  if (y.changes < 0) return tz_rule_year::dst_at(rule, y.year, t);
  int i = 0;
  while (i < y.changes && t >= y.at[i]) ++i;
  return y.dst[i];
}

}  // namespace tz_rule_cache

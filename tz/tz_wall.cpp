// Wall-clock resolution: every instant at which a zone's clock shows a given
// reading. 0 results is a gap, 2 a repeat: the caller decides.
//
// The instants that can show reading w lie within a day or so of w (no offset
// reaches kSpan). When the zone changes at most once in [w - kSpan, w + kSpan]
// and that change can be located exactly, the answer follows from the offsets
// before and after it. Otherwise the general method probes around the reading
// and tries every offset seen.
#include <algorithm>
#include <cstdlib>

#include "tz/tz.h"
#include "tz/internal/tz_rule_cache.h"
#include "tz/internal/tz_rule_year.h"
#include "tz/internal/tz_tables.h"

namespace {

constexpr int64_t kSpan = 30 * TZ_SECONDS_PER_HOUR;

int cand_cmp(const void *a, const void *b) {
  const int64_t x = static_cast<const tz_cand *>(a)->t, y = static_cast<const tz_cand *>(b)->t;
  return x < y ? -1 : x > y ? 1 : 0;
}

// The general method: candidate offsets from probes around the reading and
// from the stored entries nearby, each kept when the zone really has that
// offset at the instant it implies.
int resolve_by_probes(const tz_zone *zone, int64_t w, tz_cand *out, int capacity) {
  constexpr int kMaxOffsets = 16;
  constexpr int64_t kWindow = 3 * TZ_SECONDS_PER_DAY;  // either side
  int offsets[kMaxOffsets], n = 0;
  auto add = [&](int o) {
    if (n < kMaxOffsets && std::find(offsets, offsets + n, o) == offsets + n) offsets[n++] = o;
  };
  static constexpr int64_t kProbes[] = {-kWindow, -TZ_SECONDS_PER_DAY, -TZ_SECONDS_PER_HOUR, 0, TZ_SECONDS_PER_HOUR, TZ_SECONDS_PER_DAY, kWindow};
  for (int64_t d : kProbes) add(tz_offset(zone, w + d, nullptr, nullptr, 0));
  const tz_zone_rec &r = *zone->rec;
  const int64_t lo = w - TZ_EPOCH - kWindow, hi = w - TZ_EPOCH + kWindow;
  for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j) {
    if (TZ_TR_T[j] < lo) continue;
    if (TZ_TR_T[j] > hi) break;
    add(TZ_TR_OFF[j]);
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int o = offsets[i];
    const int64_t u = w - o;
    int dst = 0;
    if (tz_offset(zone, u, &dst, nullptr, 0) != o || count >= capacity) continue;
    out[count++] = {u, o, dst};
  }
  std::qsort(out, static_cast<size_t>(count), sizeof(tz_cand), cand_cmp);
  return count;
}

// The stored entries in [from, to]: 0, 1 (its instant in *at), or 2 for more.
int entries_in(const tz_zone_rec &r, int64_t from, int64_t to, int64_t *at) {
  const uint32_t *times = TZ_TR_T + r.tr_first, *end = times + r.tr_count;
  const int64_t rel = from - TZ_EPOCH;
  const uint32_t *first = rel <= 0 ? times : std::lower_bound(times, end, static_cast<uint64_t>(rel),
                                                               [](uint32_t a, uint64_t b) { return a < b; });
  int n = 0;
  for (const uint32_t *p = first; p != end && TZ_EPOCH + *p <= to && n < 2; ++p, ++n) *at = TZ_EPOCH + *p;
  return n;
}

// The changes a daylight-saving rule makes in [from, to]: 0, 1 (in *at), or
// -1 when there may be more, or the window reaches where a neighbouring
// year's changes could fall.
int rule_changes_in(int index, int64_t from, int64_t to, int64_t *at) {
  using namespace tz_rule_year;
  const tz_posix &rule = TZ_RULES[index];
  calendar_year year;
  int64_t changes[2];
  if (tz_rule_cache::enabled) {
    const tz_rule_cache::rule_year &y = tz_rule_cache::find(rule, index, from);
    year = y.year;
    changes[0] = y.start;
    changes[1] = y.end;
  } else {
    year = year_holding((from + rule.std_off) / TZ_SECONDS_PER_DAY);
    changes[0] = start_at(rule, year);
    changes[1] = end_at(rule, year);
  }
  if (!only_own_changes(rule, year, from, to)) return -1;
  int n = 0;
  for (const int64_t t : changes)
    if (t >= from && t <= to) {
      *at = t;
      ++n;
    }
  return n < 2 ? n : -1;
}

// The zone's changes in [from, to] when they can be told exactly and number
// at most one: 0, or 1 with its instant in *at; -1 otherwise.
int change_in(const tz_zone_rec &r, int64_t from, int64_t to, int64_t *at) {
  if (r.tr_count == 0 || to < TZ_EPOCH) return 0;  // base values throughout
  const int64_t last = TZ_EPOCH + TZ_TR_T[r.tr_first + r.tr_count - 1];
  if (to <= last || !r.has_rule) {
    const int n = entries_in(r, from, to, at);
    return n < 2 ? n : -1;
  }
  if (from <= last) return -1;  // the last entry and the rule meet inside
  const int index = TZ_ZONE_RULE[&r - TZ_ZONES];
  if (TZ_RULES[index].kind != PZ_STD_DST) return 0;
  return rule_changes_in(index, from, to, at);
}

}  // namespace

int tz_resolve_wall(const tz_zone *zone, int64_t w, tz_cand *out, int capacity) {
  if (!zone || !out || capacity < 1 || w < TZ_INSTANT_MIN || w > TZ_INSTANT_MAX) return 0;
  int64_t change = 0;
  const int n = change_in(*zone->rec, w - kSpan, w + kSpan, &change);
  if (n < 0) return resolve_by_probes(zone, w, out, capacity);
  if (n == 0) {
    int dst = 0;
    const int o = tz_offset(zone, w, &dst, nullptr, 0);
    if (o <= -kSpan || o >= kSpan) return resolve_by_probes(zone, w, out, capacity);
    out[0] = {w - o, o, dst};
    return 1;
  }
  // One change at instant `change`: the offset before it and the one from it on.
  int dst_before = 0, dst_after = 0;
  const int before = tz_offset(zone, change - 1, &dst_before, nullptr, 0);
  const int after = tz_offset(zone, change, &dst_after, nullptr, 0);
  if (std::max(std::abs(before), std::abs(after)) >= kSpan) return resolve_by_probes(zone, w, out, capacity);
  int count = 0;
  if (w - before < change) out[count++] = {w - before, before, dst_before};
  if (w - after >= change && count < capacity)
    out[count++] = {w - after, after, dst_after};
  return count;
}

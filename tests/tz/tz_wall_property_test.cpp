// Wall-clock resolution checked against the offset lookup alone, over every
// change of every zone: each stored entry and each change the zone's rule
// makes through 2100. Around a change from offset a to offset b at instant T:
// a gap (b > a) leaves the readings T+a .. T+b-1 with no instant, an overlap
// (b < a) gives the readings T+b .. T+a-1 two instants in order, and the
// reading one second outside either window has exactly one. Every instant
// returned must show the reading asked for, and every answer must equal a
// brute-force search over all the offsets the zone ever shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tz/tz.h"
#include "tz/internal/tz_tables.h"

namespace {

int offset_at(const tz_zone *zone, int64_t t) { return tz_offset(zone, t, nullptr, nullptr, 0); }

// The instants where the offset changes: the stored entries, then the rule's
// changes up to 2101 found by daily steps and bisection.
std::vector<int64_t> changes(const tz_zone *zone) {
  std::vector<int64_t> out;
  const tz_zone_rec &r = *zone->rec;
  for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j) out.push_back(TZ_EPOCH + TZ_TR_T[j]);
  const int64_t from = out.empty() ? tz_days_from_civil(2038, 1, 1) * 86400 : out.back();
  const int64_t end = tz_days_from_civil(2101, 1, 1) * 86400;
  for (int64_t t = from + 86400; t < end; t += 86400) {
    if (offset_at(zone, t) == offset_at(zone, t - 86400)) continue;
    int64_t lo = t - 86400, hi = t;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (offset_at(zone, mid) == offset_at(zone, lo) ? lo : hi) = mid;
    }
    out.push_back(hi);
  }
  return out;
}

// Every offset the zone ever shows: its base, its stored entries and its
// rule's two, as the offset lookup reports them over the whole span.
std::vector<int> all_offsets(const tz_zone *zone) {
  std::vector<int> offsets;
  auto add = [&](int o) {
    if (std::find(offsets.begin(), offsets.end(), o) == offsets.end()) offsets.push_back(o);
  };
  add(offset_at(zone, TZ_EPOCH - 1));
  const tz_zone_rec &r = *zone->rec;
  for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j) add(TZ_TR_OFF[j]);
  for (int64_t t = tz_days_from_civil(2099, 1, 1) * 86400; t < tz_days_from_civil(2100, 1, 1) * 86400; t += 86400)
    add(offset_at(zone, t));
  return offsets;
}

// The brute-force answer: every offset o of the zone for which the instant
// w - o really has offset o, in order of instants. It needs no knowledge of
// where changes lie, unlike the engine's methods.
std::vector<tz_cand> brute_force_resolve(const tz_zone *zone, const std::vector<int> &offsets, int64_t w) {
  std::vector<tz_cand> out;
  for (int o : offsets) {
    int dst = 0;
    if (tz_offset(zone, w - o, &dst, nullptr, 0) == o) out.push_back({w - o, o, dst});
  }
  std::sort(out.begin(), out.end(), [](const tz_cand &a, const tz_cand &b) { return a.t < b.t; });
  return out;
}

bool same(const std::vector<tz_cand> &a, const tz_cand *b, int n) {
  if (a.size() != static_cast<size_t>(n)) return false;
  for (int i = 0; i < n; ++i)
    if (a[static_cast<size_t>(i)].t != b[i].t || a[static_cast<size_t>(i)].off != b[i].off ||
        a[static_cast<size_t>(i)].dst != b[i].dst)
      return false;
  return true;
}

struct Checker {
  const tz_zone *zone;
  std::vector<int> offsets = all_offsets(zone);
  long readings = 0;

  // The instants at which zone's clock shows w, each checked to show it.
  std::vector<tz_cand> resolve(int64_t w) {
    ++readings;
    tz_cand out[4];
    const int n = tz_resolve_wall(zone, w, out, 4);
    EXPECT_TRUE(same(brute_force_resolve(zone, offsets, w), out, n)) << zone->name << " reading " << w << " differs from the brute force";
    std::vector<tz_cand> found(out, out + n);
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].t + offset_at(zone, found[i].t), w) << zone->name << " reading " << w;
      EXPECT_EQ(found[i].off, offset_at(zone, found[i].t));
      if (i) {
        EXPECT_LT(found[i - 1].t, found[i].t);
      }
    }
    return found;
  }
};

}  // namespace

TEST(TzResolveWallProperty, EveryChangeOfEveryZoneThrough2100) {
  long changes_checked = 0, gaps = 0, overlaps = 0, crowded = 0;
  for (int i = 0; i < tz_count(); ++i) {
    Checker check{tz_find(tz_name_at(i))};
    const std::vector<int64_t> all = changes(check.zone);
    for (size_t k = 0; k < all.size(); ++k) {
      const int64_t T = all[k];
      // Windows are at most a day wide; a neighbour closer than two days
      // would share readings with this one, so such a change is counted apart.
      if ((k > 0 && T - all[k - 1] < 2 * 86400) || (k + 1 < all.size() && all[k + 1] - T < 2 * 86400)) {
        ++crowded;
        continue;
      }
      const int a = offset_at(check.zone, T - 1), b = offset_at(check.zone, T);
      ++changes_checked;
      SCOPED_TRACE(std::string(check.zone->name) + " change at " + std::to_string(T));
      if (b > a) {
        ++gaps;
        for (int64_t w : {T + a, T + (a + b) / 2, T + b - 1}) EXPECT_EQ(check.resolve(w).size(), 0u) << w;
        EXPECT_EQ(check.resolve(T + a - 1).size(), 1u);
        EXPECT_EQ(check.resolve(T + b).size(), 1u);
      } else if (b < a) {
        ++overlaps;
        for (int64_t w : {T + b, T + (a + b) / 2, T + a - 1}) {
          const auto found = check.resolve(w);
          ASSERT_EQ(found.size(), 2u) << w;
          EXPECT_EQ(found[0].t, w - a);
          EXPECT_EQ(found[1].t, w - b);
        }
        EXPECT_EQ(check.resolve(T + b - 1).size(), 1u);
        EXPECT_EQ(check.resolve(T + a).size(), 1u);
      } else {
        EXPECT_EQ(check.resolve(T + a).size(), 1u);  // a change of flag or name only
      }
    }
  }
  std::printf("resolve_wall: %ld changes (%ld gaps, %ld overlaps) over %d zones; %ld changes with a neighbour "
              "within two days left out\n",
              changes_checked, gaps, overlaps, tz_count(), crowded);
  EXPECT_GT(gaps, 10000);
  EXPECT_GT(overlaps, 10000);
}

TEST(TzResolveWallProperty, RandomReadingsAgreeWithTheBruteForce) {
  std::vector<std::vector<int>> offsets;
  for (int i = 0; i < tz_count(); ++i) offsets.push_back(all_offsets(tz_find(tz_name_at(i))));
  std::mt19937_64 rng(42);
  const int64_t from = tz_days_from_civil(2010, 1, 1) * 86400, to = tz_days_from_civil(2110, 1, 1) * 86400;
  std::uniform_int_distribution<int64_t> reading(from, to);
  long differ = 0;
  for (int i = 0; i < 300000; ++i) {
    const int index = static_cast<int>(rng() % static_cast<uint64_t>(tz_count()));
    const tz_zone *zone = tz_find(tz_name_at(index));
    const int64_t w = reading(rng);
    tz_cand out[4];
    const int n = tz_resolve_wall(zone, w, out, 4);
    if (!same(brute_force_resolve(zone, offsets[static_cast<size_t>(index)], w), out, n) && ++differ <= 10)
      ADD_FAILURE() << zone->name << " reading " << w;
  }
  EXPECT_EQ(differ, 0);
}

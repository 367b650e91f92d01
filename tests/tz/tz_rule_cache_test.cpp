// The rule-year cache against the uncached method: every answer through the
// cache must be the one the engine gives with the cache off, whatever came
// before it. Lookups go in orders meant to catch a kept year answering for
// the wrong rule or instant: years rising and falling, one zone jumping back
// and forth, all zones interleaved, and years that share a slot taking it
// from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_cache.h"
#include "tz/internal/tz_rule_year.h"
#include "tz/internal/tz_tables.h"

namespace {

using tz_rule_cache::rule_year;

struct Query {
  const tz_zone *zone;
  int64_t t;
};

void empty_cache() { std::fill(std::begin(tz_rule_cache::slots), std::end(tz_rule_cache::slots), rule_year{}); }

// Offset, flag and abbreviation as one comparable text.
std::string offset_answer(const Query &q) {
  int dst = -1;
  char abbr[16];
  const int off = tz_offset(q.zone, q.t, &dst, abbr, sizeof abbr);
  return std::to_string(off) + "/" + std::to_string(dst) + "/" + abbr;
}

// Every instant showing the reading q.t, as one comparable text.
std::string wall_answer(const Query &q) {
  tz_cand c[4];
  const int n = tz_resolve_wall(q.zone, q.t, c, 4);
  std::string s = std::to_string(n);
  char one[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(one, sizeof one, " %lld/%d/%d", static_cast<long long>(c[i].t), c[i].off, c[i].dst);
    s += one;
  }
  return s;
}

template <typename Answer>
std::string uncached(Answer answer, const Query &q) {
  tz_rule_cache::enabled = false;
  std::string s = answer(q);
  tz_rule_cache::enabled = true;
  return s;
}

// Runs the queries in order through the cache, each checked against the
// uncached answer; returns the number that differ (the first few reported).
template <typename Answer>
long differences(const std::vector<Query> &queries, Answer answer, const char *order) {
  long differ = 0;
  for (const Query &q : queries) {
    const std::string want = uncached(answer, q), got = answer(q);
    if (got != want && ++differ <= 5)
      ADD_FAILURE() << order << ": " << q.zone->name << " at " << q.t << ": " << got << ", uncached " << want;
  }
  return differ;
}

const tz_posix &rule_of(const tz_zone *z) { return TZ_RULES[TZ_ZONE_RULE[z->rec - TZ_ZONES]]; }

// The zones a daylight-saving rule governs after their last entry.
std::vector<const tz_zone *> rule_zones() {
  std::vector<const tz_zone *> out;
  for (int i = 0; i < tz_count(); ++i) {
    const tz_zone *z = tz_find(tz_name_at(i));
    if (z->rec->has_rule && rule_of(z).kind == PZ_STD_DST) out.push_back(z);
  }
  return out;
}

// The instants of a zone's year where a slip would show: around each of the
// rule's changes and each edge of the year (in the rule's standard time, as
// the cache divides years), one second either side included.
std::vector<int64_t> edges_of_year(const tz_posix &rule, int year) {
  using namespace tz_rule_year;
  const calendar_year y = year_of(year);
  std::vector<int64_t> out;
  for (const int64_t e : {start_at(rule, y), end_at(rule, y), y.jan1 * TZ_SECONDS_PER_DAY - rule.std_off,
                          next_jan1(y) * TZ_SECONDS_PER_DAY - rule.std_off})
    for (const int64_t d : {-3601, -1, 0, 1, 3600}) out.push_back(e + d);
  return out;
}

// Zone by zone, years rising: each zone's instants of 2038-2100 and a few
// later years.
std::vector<Query> year_edges() {
  std::vector<Query> out;
  for (const tz_zone *z : rule_zones())
    for (int year = 2038; year <= 2110; year += year < 2101 ? 1 : 3)
      for (const int64_t t : edges_of_year(rule_of(z), year)) out.push_back({z, t});
  return out;
}

// Random instants of random zones, from 2038 to 2500 and a few far ones.
std::vector<Query> random_queries(int n) {
  std::mt19937_64 rng(7);
  std::vector<Query> out;
  const int64_t from = int64_t{2147483648}, to = tz_days_from_civil(2500, 1, 1) * TZ_SECONDS_PER_DAY;
  for (int i = 0; i < n; ++i) {
    const tz_zone *z = tz_find(tz_name_at(static_cast<int>(rng() % static_cast<uint64_t>(tz_count()))));
    out.push_back({z, from + static_cast<int64_t>(rng() % static_cast<uint64_t>(to - from))});
  }
  for (const tz_zone *z : rule_zones())
    for (const int64_t t : {int64_t{253402300799}, int64_t{1} << 40, TZ_INSTANT_MAX - 1, TZ_INSTANT_MAX})
      out.push_back({z, t});
  return out;
}

// The orders every set of queries is run in, the cache emptied before each.
template <typename Answer>
void check_orders(std::vector<Query> queries, Answer answer) {
  empty_cache();
  EXPECT_EQ(differences(queries, answer, "as made"), 0);
  std::reverse(queries.begin(), queries.end());
  EXPECT_EQ(differences(queries, answer, "reversed"), 0);  // years falling; the cache full of other zones'
  std::shuffle(queries.begin(), queries.end(), std::mt19937_64(11));
  empty_cache();
  EXPECT_EQ(differences(queries, answer, "shuffled"), 0);
  // One query of each zone in turn, round after round.
  std::map<const tz_zone *, std::vector<Query>> by_zone;
  for (const Query &q : queries) by_zone[q.zone].push_back(q);
  std::vector<Query> interleaved;
  for (size_t round = 0; interleaved.size() < queries.size(); ++round)
    for (const auto &[zone, own] : by_zone)
      if (round < own.size()) interleaved.push_back(own[round]);
  EXPECT_EQ(differences(interleaved, answer, "interleaved"), 0);
}

// Pairs of a zone's years that fall on the same slot, asked alternately, so
// that each lookup finds the slot holding the other year: one zone back and
// forth (years kSlots apart), and zones of every two rules at years that
// collide.
std::vector<Query> slot_fights() {
  std::vector<const tz_zone *> zones;  // one of each rule
  for (const tz_zone *z : rule_zones())
    if (std::none_of(zones.begin(), zones.end(), [z](const tz_zone *o) { return &rule_of(o) == &rule_of(z); }))
      zones.push_back(z);
  std::vector<Query> out;
  auto fight = [&](const tz_zone *a, int year_a, const tz_zone *b, int year_b) {
    const std::vector<int64_t> ea = edges_of_year(rule_of(a), year_a), eb = edges_of_year(rule_of(b), year_b);
    for (size_t i = 0; i < ea.size(); ++i) {
      out.push_back({a, ea[i]});
      out.push_back({b, eb[i]});
    }
  };
  for (int year = 2038; year <= 2100; year += 7) fight(zones[0], year, zones[0], year + tz_rule_cache::kSlots);
  // Rule keys k and k' meet when their years differ by 37 (k - k') modulo kSlots.
  for (const tz_zone *a : zones)
    for (const tz_zone *b : zones) {
      const int ka = TZ_ZONE_RULE[a->rec - TZ_ZONES], kb = TZ_ZONE_RULE[b->rec - TZ_ZONES];
      if (ka == kb) continue;
      const int shift = ((37 * (ka - kb)) % tz_rule_cache::kSlots + tz_rule_cache::kSlots) % tz_rule_cache::kSlots;
      for (int year : {2040, 2077}) {
        EXPECT_EQ(tz_rule_cache::slot_of(ka, year), tz_rule_cache::slot_of(kb, year + shift));
        fight(a, year, b, year + shift);
      }
    }
  return out;
}

}  // namespace

TEST(TzRuleCache, OffsetsAsUncachedInEveryOrder) {
  const std::vector<Query> edges = year_edges();
  ASSERT_GT(edges.size(), 100000u);
  check_orders(edges, offset_answer);
  check_orders(random_queries(100000), offset_answer);
}

TEST(TzRuleCache, WallReadingsAsUncachedInEveryOrder) {
  // Readings around each edge, in the offsets before and after it.
  std::vector<Query> readings;
  for (const Query &q : year_edges())
    for (const int d : {-1, 1}) {
      const int off = tz_offset(q.zone, q.t + d * 7200, nullptr, nullptr, 0);
      readings.push_back({q.zone, q.t + off});
    }
  check_orders(readings, wall_answer);
  check_orders(random_queries(100000), wall_answer);
}

TEST(TzRuleCache, YearsSharingASlotAnswerAsUncached) {
  const std::vector<Query> fights = slot_fights();
  empty_cache();
  EXPECT_EQ(differences(fights, offset_answer, "offsets"), 0);
  std::vector<Query> readings;
  for (const Query &q : fights) readings.push_back({q.zone, q.t + tz_offset(q.zone, q.t, nullptr, nullptr, 0)});
  EXPECT_EQ(differences(readings, wall_answer, "wall readings"), 0);
}

// Rules of shapes the tables do not hold yet: changes at a new year or days
// beyond their own, daylight time all year, southern and northern order.
// For each year the flag through the cache equals the uncached method's at
// every instant where either could change, with years asked out of order.
TEST(TzRuleCache, UnusualRulesAsUncached) {
  const char *const rules[] = {
      "<+00>0<+01>,0/0,J365/25",          // daylight time all year
      "AAA3BBB,M12.5.0/23,M1.1.0/1",      // starts in the last week, ends in the first
      "CCC-10DDD,J1/-20,J365/50",         // both changes cross into the neighbouring years
      "EEE0FFF,M1.1.0/-100,M12.5.6/100",  // changes days before and after their dates
      "KKK0LLL,M3.5.0,M12.5.6/100",       // an end reaching into the next year in some years only
      "GGG-13HHH,M9.5.0/2:45,M4.1.0/3:45",
      "III5JJJ,M3.2.0,M11.1.0",
  };
  std::mt19937_64 rng(5);
  for (int k = 0; k < static_cast<int>(std::size(rules)); ++k) {
    SCOPED_TRACE(rules[k]);
    const tz_posix rule = pz_read(rules[k]);
    ASSERT_EQ(rule.kind, PZ_STD_DST);
    const int key = 10000 + k;  // no index of TZ_RULES
    std::vector<int64_t> instants;
    for (int year = 2030; year <= 2110; ++year)
      for (const int year_of_change : {year - 1, year, year + 1}) {
        for (const int64_t e : edges_of_year(rule, year_of_change)) instants.push_back(e);
        instants.push_back(tz_rule_year::year_of(year).jan1 * TZ_SECONDS_PER_DAY + static_cast<int64_t>(rng() % 31622400));
      }
    std::shuffle(instants.begin(), instants.end(), rng);
    long differ = 0;
    for (const int64_t t : instants) {
      const int want = tz_rule_year::dst_at(rule, tz_rule_year::year_holding((t + rule.std_off) / TZ_SECONDS_PER_DAY), t);
      const int got = tz_rule_cache::dst_at(rule, tz_rule_cache::find(rule, key, t), t);
      if (got != want && ++differ <= 5) ADD_FAILURE() << "at " << t << ": " << got << ", uncached " << want;
    }
    EXPECT_EQ(differ, 0);
  }
}

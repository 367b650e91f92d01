// What the engine answers around every change of every zone, as text, so two
// builds of the tables can be compared (scripts/compare-answers.sh).
//
//   table_answers --instants     every zone's stored change instants, and every
//                                hour from 2038-01-18 to 2038-01-21: "ZONE T"
//   table_answers --rule-instants  every change of every zone from 2015 to
//                                2100 as this build's tz_offset makes it (the
//                                stored ones and the rule's), and 50,000 random
//                                zone instants from 2038-01-19 to 2400
//   table_answers < INSTANTS     for each "ZONE T": tz_offset at T-1, T and
//                                T+1, and tz_resolve_wall for readings from two
//                                hours before to two hours after T's
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "tz/tz.h"
#include "tz/internal/tz_tables.h"

namespace {

void offset_line(const tz_zone *z, int64_t t) {
  int dst = 0;
  char abbr[16];
  const int off = tz_offset(z, t, &dst, abbr, sizeof abbr);
  std::printf(" %" PRId64 ":%d/%d/%s", t, off, dst, abbr);
}

void answers(const char *name, int64_t t) {
  const tz_zone *z = tz_find(name);
  if (!z) {
    std::printf("%s missing\n", name);
    return;
  }
  std::printf("%s %" PRId64 " offset", name, t);
  for (const int64_t d : {-1, 0, 1}) offset_line(z, t + d);
  const int before = tz_offset(z, t - 1, nullptr, nullptr, 0);
  std::printf(" wall");
  for (const int64_t d : {-7200, -3601, -3600, -1801, -1800, -1, 0, 1, 1799, 1800, 3599, 3600, 7200}) {
    tz_cand c[4];
    const int n = tz_resolve_wall(z, t + before + d, c, 4);
    std::printf(" %" PRId64 ":", d);
    for (int i = 0; i < n; ++i) std::printf("%s%" PRId64 "/%d/%d", i ? "," : "", c[i].t, c[i].off, c[i].dst);
  }
  std::printf("\n");
}

// Every instant from..to at which the zone's offset or flag changes, found
// by daily steps and bisection: stored and rule-made alike.
void print_changes(const char *name, int64_t from, int64_t to) {
  const tz_zone *z = tz_find(name);
  auto state = [z](int64_t t) {
    int dst = 0;
    return int64_t{tz_offset(z, t, &dst, nullptr, 0)} * 2 + dst;
  };
  for (int64_t t = from + TZ_SECONDS_PER_DAY; t <= to; t += TZ_SECONDS_PER_DAY) {
    if (state(t) == state(t - TZ_SECONDS_PER_DAY)) continue;
    int64_t lo = t - TZ_SECONDS_PER_DAY, hi = t;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (state(mid) == state(lo) ? lo : hi) = mid;
    }
    std::printf("%s %" PRId64 "\n", name, hi);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--instants") == 0) {
    constexpr int64_t k2038Jan18 = 2147385600;  // 2038-01-18T00:00:00Z
    for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
      const tz_zone_rec &r = TZ_ZONES[i];
      const char *name = TZ_NAME_POOL + r.name_pos;
      for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j)
        std::printf("%s %" PRId64 "\n", name, TZ_TR_T[j] + TZ_EPOCH);
      for (int64_t h = 0; h < 72; ++h) std::printf("%s %" PRId64 "\n", name, k2038Jan18 + h * 3600);
    }
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--rule-instants") == 0) {
    const int64_t from = TZ_EPOCH, to = tz_days_from_civil(2101, 1, 1) * TZ_SECONDS_PER_DAY;
    for (int i = 0; i < TZ_ZONE_COUNT; ++i) print_changes(TZ_NAME_POOL + TZ_ZONES[i].name_pos, from, to);
    // A fixed seed, so that both builds name the same instants.
    std::mt19937_64 rng(2038);
    const int64_t lo = 2147483648, hi = tz_days_from_civil(2400, 1, 1) * TZ_SECONDS_PER_DAY;
    for (int k = 0; k < 50000; ++k) {
      const uint64_t zone = rng() % static_cast<uint64_t>(TZ_ZONE_COUNT);
      const int64_t t = lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo));
      std::printf("%s %" PRId64 "\n", TZ_NAME_POOL + TZ_ZONES[zone].name_pos, t);
    }
    return 0;
  }
  char name[TZ_NAME_SIZE];
  int64_t t;
  while (std::scanf("%127s %" SCNd64, name, &t) == 2) answers(name, t);
  return 0;
}

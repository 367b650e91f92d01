// Conformance of tz_offset with an independent reader of the same data: the
// C library, reading the compiled rearguard TZif tree of the pinned release
// (TZ set to each file's path; it applies the file's POSIX footer after its
// last transition). Probes: two instants of 2015 (in the span before a
// zone's first entry those are answered from its base values), every stored
// change from 2015 on and the second before it, instants every three days
// from 2038 to 2100, and each change the C library sees from 2038 to 2100
// with the second before it. Nothing is skipped: every probe must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "tz/tz.h"
#include "tz/internal/tz_tables.h"

namespace {

std::string tree_path() {
  if (const char *env = std::getenv("PLUGIN_TIME_TZ_TREE")) return env;
  std::ifstream f(TZ_TREE_PATH_FILE);
  std::string path;
  std::getline(f, path);
  return path;
}

struct State {
  int off, dst;
  std::string abbr;
  bool operator==(const State &) const = default;
};

State libc_state(int64_t t) {
  const time_t tt = static_cast<time_t>(t);
  struct tm tm {};
  localtime_r(&tt, &tm);
  return {static_cast<int>(tm.tm_gmtoff), tm.tm_isdst > 0 ? 1 : 0, tm.tm_zone ? tm.tm_zone : ""};
}

State our_state(const tz_zone *zone, int64_t t) {
  int dst = 0;
  char abbr[24];
  const int off = tz_offset(zone, t, &dst, abbr, sizeof abbr);
  return {off, dst, abbr};
}

int64_t at(int y) { return tz_days_from_civil(y, 1, 1) * 86400; }

}  // namespace

TEST(Conformance, EveryZoneAgreesWithTheCLibrary) {
  const std::string tree = tree_path();
  if (tree.empty()) GTEST_SKIP() << "no compiled tz tree (scripts/tz-tree.sh could not build one)";
  long probes = 0, differ = 0, before_first_entry = 0;
  for (int i = 0; i < tz_count(); ++i) {
    const tz_zone *zone = tz_find(tz_name_at(i));
    const std::string file = tree + "/" + zone->name;
    ASSERT_EQ(setenv("TZ", file.c_str(), 1), 0);
    tzset();
    std::vector<int64_t> instants;
    const tz_zone_rec &r = *zone->rec;
    const int64_t first_entry = r.tr_count ? TZ_EPOCH + TZ_TR_T[r.tr_first] : INT64_MIN;
    for (int64_t t : {int64_t{TZ_EPOCH}, int64_t{TZ_EPOCH} + 182 * 86400}) {
      instants.push_back(t);
      if (t < first_entry) ++before_first_entry;
    }
    for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j) {
      const int64_t t = TZ_EPOCH + TZ_TR_T[j];
      instants.push_back(t - 1);
      instants.push_back(t);
    }
    for (int64_t t = at(2038) + 3600 * (i % 24); t < at(2101); t += 3 * 86400 + 3600) instants.push_back(t);
    // Changes the C library sees after 2037, found by bisection between daily probes.
    State prev = libc_state(at(2038));
    for (int64_t t = at(2038) + 86400; t < at(2101); t += 86400) {
      const State now = libc_state(t);
      if (now.off == prev.off && now.dst == prev.dst) continue;
      int64_t lo = t - 86400, hi = t;
      while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        const State m = libc_state(mid);
        (m.off == prev.off && m.dst == prev.dst ? lo : hi) = mid;
      }
      instants.push_back(hi - 1);
      instants.push_back(hi);
      prev = now;
    }
    for (int64_t t : instants) {
      ++probes;
      const State ours = our_state(zone, t), theirs = libc_state(t);
      if (ours == theirs) continue;
      if (++differ <= 20)
        ADD_FAILURE() << zone->name << " at " << t << ": ours " << ours.off << "/" << ours.dst << "/"
                      << ours.abbr << ", C library " << theirs.off << "/" << theirs.dst << "/" << theirs.abbr;
    }
  }
  unsetenv("TZ");
  std::printf("conformance: %ld probes over %d zones (%ld before a zone's first entry), %ld differ\n", probes,
              tz_count(), before_first_entry, differ);
  EXPECT_EQ(differ, 0);
}

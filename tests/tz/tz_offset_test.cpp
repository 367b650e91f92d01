// UTC offsets, DST flags and abbreviations of zones at chosen instants,
// within the stored entries and under each zone's rule after them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <string>
#include <vector>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_tables.h"

namespace {

// Unix seconds for a civil date and time, with day 0 at the epoch as tz_days_from_civil counts it.
int64_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return tz_days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

// The expected offset is in seconds east of UTC, dst is 0 or 1, and abbr is the exact
// abbreviation.
struct Case {
  const char *label;
  const char *zone;
  int64_t t;
  int off, dst;
  const char *abbr;
};

}  // namespace

TEST(TzOffset, Boundaries) {
  // Most edges are probed in pairs: the second before a change and the change itself. For example,
  // New York's first entry at 07:00Z gives -18000 EST at 06:59:59 and -14400 EDT at 07:00. Cases
  // from 2040 on test the rule after the last entry.
  const Case cases[] = {
      {"NY before 2015: base values", "America/New_York", at(2014, 7, 1, 12), -18000, 0, "EST"},
      {"NY second before first entry", "America/New_York", at(2015, 3, 8, 6, 59, 59), -18000, 0, "EST"},
      {"NY at first entry", "America/New_York", at(2015, 3, 8, 7), -14400, 1, "EDT"},
      {"NY before last entry", "America/New_York", at(2037, 11, 1, 5, 59, 59), -14400, 1, "EDT"},
      {"NY at last entry", "America/New_York", at(2037, 11, 1, 6), -18000, 0, "EST"},
      {"NY rule, before start", "America/New_York", at(2040, 3, 11, 6, 59, 59), -18000, 0, "EST"},
      {"NY rule, at start", "America/New_York", at(2040, 3, 11, 7), -14400, 1, "EDT"},
      {"NY rule, summer", "America/New_York", at(2040, 7, 1, 12), -14400, 1, "EDT"},
      {"NY rule, winter", "America/New_York", at(2040, 12, 1, 12), -18000, 0, "EST"},
      {"Dublin rule, summer", "Europe/Dublin", at(2040, 7, 15), 3600, 1, "IST"},
      {"Dublin rule, winter", "Europe/Dublin", at(2040, 1, 15), 0, 0, "GMT"},
      {"Lord Howe summer", "Australia/Lord_Howe", at(2040, 1, 15), 39600, 1, "+11"},
      {"Lord Howe half-hour winter", "Australia/Lord_Howe", at(2040, 7, 15), 37800, 0, "+1030"},
      {"Sydney year 3000 summer", "Australia/Sydney", at(3000, 1, 15), 39600, 1, "AEDT"},
      {"Sydney year 3000 winter", "Australia/Sydney", at(3000, 7, 15), 36000, 0, "AEST"},
      {"Casablanca second before permanent +00", "Africa/Casablanca", at(2026, 9, 20, 0, 59, 59), 3600, 1, "+01"},
      {"Casablanca at permanent +00", "Africa/Casablanca", at(2026, 9, 20, 1), 0, 0, "+00"},
      {"Casablanca after its no-op", "Africa/Casablanca", at(2090, 7, 1), 0, 0, "+00"},
      {"Kolkata: no entries", "Asia/Kolkata", at(2025, 6, 1), 19800, 0, "IST"},
      {"Kolkata: far future", "Asia/Kolkata", at(2500, 6, 1), 19800, 0, "IST"},
      {"Almaty first entry", "Asia/Almaty", at(2024, 2, 29, 18), 18000, 0, "+05"},
      {"Almaty before its first entry: base", "Asia/Almaty", at(2024, 2, 29, 17, 59, 59), 21600, 0, "+06"},
      {"Vancouver after permanent -07", "America/Vancouver", at(2027, 1, 15), -25200, 0, "MST"},
      {"Vancouver 2040 summer", "America/Vancouver", at(2040, 7, 1), -25200, 0, "MST"},
      {"Chisinau 2045 summer", "Europe/Chisinau", at(2045, 7, 1), 10800, 1, "EEST"},
      {"Dubai after its no-op", "Asia/Dubai", at(2050, 1, 1), 14400, 0, "+04"},
      {"Windhoek winter time 2016", "Africa/Windhoek", at(2016, 6, 1), 3600, 0, "WAT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const tz_zone *zone = tz_find(c.zone);
    ASSERT_NE(zone, nullptr);
    // dst starts at -1, so a call that never writes the flag fails the check.
    int dst = -1;
    char abbr[24];
    EXPECT_EQ(tz_offset(zone, c.t, &dst, abbr, sizeof abbr), c.off);
    EXPECT_EQ(dst, c.dst);
    EXPECT_STREQ(abbr, c.abbr);
  }
}

// Instants beyond TZ_INSTANT_MIN or TZ_INSTANT_MAX answer with the offset, flag and abbreviation
// of the nearer end. tz_resolve_wall gives no candidates for them.
TEST(TzOffset, InstantsOutsideTheSupportedRangeAnswerAsAtItsEnds) {
  struct Case {
    int64_t t, as_at;
  } cases[] = {{INT64_MAX, TZ_INSTANT_MAX},      {INT64_MAX - 3, TZ_INSTANT_MAX},
               {TZ_INSTANT_MAX + 1, TZ_INSTANT_MAX}, {INT64_MIN, TZ_INSTANT_MIN},
               {INT64_MIN + 1, TZ_INSTANT_MIN},  {TZ_INSTANT_MIN - 1, TZ_INSTANT_MIN}};
  for (const char *name : {"America/New_York", "Australia/Lord_Howe", "Africa/Casablanca", "Asia/Kolkata"}) {
    const tz_zone *zone = tz_find(name);
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.t));
      int dst = -1, dst_end = -1;
      char abbr[24], abbr_end[24];
      EXPECT_EQ(tz_offset(zone, c.t, &dst, abbr, sizeof abbr), tz_offset(zone, c.as_at, &dst_end, abbr_end, sizeof abbr_end));
      EXPECT_EQ(dst, dst_end);
      EXPECT_STREQ(abbr, abbr_end);
      tz_cand out[2];
      EXPECT_EQ(tz_resolve_wall(zone, c.t, out, 2), 0);
    }
  }
}

TEST(TzOffset, NullZoneAndSmallAreas) {
  int dst = 7;
  char abbr[8] = "xyz";
  // A null zone returns 0 and leaves both dst and abbr as they were.
  EXPECT_EQ(tz_offset(nullptr, 0, &dst, abbr, sizeof abbr), 0);
  EXPECT_EQ(dst, 7);
  EXPECT_STREQ(abbr, "xyz");
  const tz_zone *sydney = tz_find("Australia/Sydney");
  const int64_t summer = at(2025, 1, 15);
  // The abbreviation is cut to size - 1 characters plus a terminator: size 1 gives "" and size 3
  // gives "AE". Size 0 writes nothing, as the 'q' that survives shows.
  tz_offset(sydney, summer, nullptr, abbr, 1);
  EXPECT_STREQ(abbr, "");
  tz_offset(sydney, summer, nullptr, abbr, 3);
  EXPECT_STREQ(abbr, "AE");
  abbr[0] = 'q';
  tz_offset(sydney, summer, nullptr, abbr, 0);
  EXPECT_EQ(abbr[0], 'q');
}

// tz_resolve_wall lists the UTC instants that show a given local wall time. A spring gap gives
// none, a fall repeat gives two with the earlier first. For example, New York's 01:00 on the
// repeat day is 05:00Z as EDT (-14400) and 06:00Z as EST (-18000).
TEST(TzResolveWall, GapsRepeatsAndCapacity) {
  struct WallCase {
    const char *label;
    const char *zone;
    int64_t wall;
    std::vector<tz_cand> want;
  } cases[] = {
      {"NY spring gap 02:00", "America/New_York", at(2025, 3, 9, 2), {}},
      {"NY spring gap 02:30", "America/New_York", at(2025, 3, 9, 2, 30), {}},
      {"NY after the gap", "America/New_York", at(2025, 3, 9, 3), {{at(2025, 3, 9, 7), -14400, 1}}},
      {"NY before the repeat", "America/New_York", at(2025, 11, 2, 0, 59, 59),
       {{at(2025, 11, 2, 4, 59, 59), -14400, 1}}},
      {"NY repeat 01:00", "America/New_York", at(2025, 11, 2, 1),
       {{at(2025, 11, 2, 5), -14400, 1}, {at(2025, 11, 2, 6), -18000, 0}}},
      {"NY repeat 01:59:59", "America/New_York", at(2025, 11, 2, 1, 59, 59),
       {{at(2025, 11, 2, 5, 59, 59), -14400, 1}, {at(2025, 11, 2, 6, 59, 59), -18000, 0}}},
      {"NY after the repeat", "America/New_York", at(2025, 11, 2, 2), {{at(2025, 11, 2, 7), -18000, 0}}},
      {"NY rule-only gap", "America/New_York", at(2045, 3, 12, 2, 30), {}},
      {"NY rule-only repeat", "America/New_York", at(2045, 11, 5, 1, 30),
       {{at(2045, 11, 5, 5, 30), -14400, 1}, {at(2045, 11, 5, 6, 30), -18000, 0}}},
      {"London gap", "Europe/London", at(2025, 3, 30, 1, 30), {}},
      {"London repeat", "Europe/London", at(2025, 10, 26, 1, 30),
       {{at(2025, 10, 26, 0, 30), 3600, 1}, {at(2025, 10, 26, 1, 30), 0, 0}}},
      {"London summer", "Europe/London", at(2025, 6, 1, 12), {{at(2025, 6, 1, 11), 3600, 1}}},
      {"Lord Howe half-hour repeat", "Australia/Lord_Howe", at(2025, 4, 6, 1, 45),
       {{at(2025, 4, 5, 14, 45), 39600, 1}, {at(2025, 4, 5, 15, 15), 37800, 0}}},
      {"Lord Howe half-hour gap", "Australia/Lord_Howe", at(2025, 10, 5, 2, 15), {}},
      {"Kolkata", "Asia/Kolkata", at(2025, 6, 1, 12), {{at(2025, 6, 1, 6, 30), 19800, 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    tz_cand out[4];
    const int n = tz_resolve_wall(tz_find(c.zone), c.wall, out, 4);
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      EXPECT_EQ(out[i].t, c.want[i].t);
      EXPECT_EQ(out[i].off, c.want[i].off);
      EXPECT_EQ(out[i].dst, c.want[i].dst);
    }
  }
  tz_cand one[1];
  // With room for only one candidate, only the earlier occurrence is written and the count is 1.
  ASSERT_EQ(tz_resolve_wall(tz_find("America/New_York"), at(2025, 11, 2, 1, 30), one, 1), 1);
  EXPECT_EQ(one[0].t, at(2025, 11, 2, 5, 30));  // the earlier occurrence
  tz_cand out[4];
  // A null zone, a null output array or zero capacity each give 0.
  EXPECT_EQ(tz_resolve_wall(nullptr, 0, out, 4), 0);
  EXPECT_EQ(tz_resolve_wall(tz_find("UTC"), 0, nullptr, 4), 0);
  EXPECT_EQ(tz_resolve_wall(tz_find("UTC"), 0, out, 0), 0);
}

namespace {

// The C library's own reading of a rule string: TZ set to it, so that its
// parser and its rule arithmetic answer, not ours.
class LibcRule {
 public:
  // Sets TZ to the rule text and calls tzset, so localtime_r uses the C library's own parse. The
  // destructor restores UTC, so the object's scope bounds the change.
  explicit LibcRule(const char *rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  ~LibcRule() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // The offset at t (seconds east) and the DST flag.
  static int offset(int64_t t, int *dst) {
    const time_t tt = static_cast<time_t>(t);
    struct tm local {};
    localtime_r(&tt, &local);
    *dst = local.tm_isdst > 0 ? 1 : 0;
    // tm_gmtoff is seconds east, the same sign as tz_offset. A positive tm_isdst becomes 1.
    return static_cast<int>(local.tm_gmtoff);
  }
};

}  // namespace

TEST(TzOffset, RuleYearsAgreeWithTheCLibrary) {
  long checked = 0;
  for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
    const tz_zone_rec &r = TZ_ZONES[i];
    const char *rule_text = TZ_RULE_POOL + r.rule_pos;
    // The rules were read once by the generator exactly as the engine would.
    const tz_posix read = pz_read(rule_text), stored = TZ_RULES[TZ_ZONE_RULE[i]];
    // The rule is parsed afresh and compared field by field with the stored TZ_RULES row, found
    // through TZ_ZONE_RULE.
    ASSERT_EQ(read.kind, stored.kind) << rule_text;
    ASSERT_EQ(std::memcmp(&read.start, &stored.start, sizeof read.start), 0) << rule_text;
    ASSERT_EQ(std::memcmp(&read.end, &stored.end, sizeof read.end), 0) << rule_text;
    // Only zones with a daylight rule and stored entries are swept, since only those reach rule
    // arithmetic with changes.
    if (read.kind != PZ_STD_DST || r.tr_count == 0) continue;
    const tz_zone *zone = tz_find(TZ_NAME_POOL + r.name_pos);
    const LibcRule libc(rule_text);
    // The sweep starts one second after the last stored entry, so every probe up to 2200 is
    // answered by the rule alone.
    const int64_t from = TZ_EPOCH + TZ_TR_T[r.tr_first + r.tr_count - 1] + 1;
    const int64_t to = tz_days_from_civil(2200, 1, 1) * 86400;
    // Each step adds 1031 s beyond three whole days, so successive probes move through the times
    // of day.
    for (int64_t t = from; t < to; t += 3 * 86400 + 1031) {  // drifts through every time of day
      int dst = -1, want_dst = -1;
      // A null abbreviation area with size 0 skips the abbreviation, so only the offset and the
      // flag are compared.
      const int off = tz_offset(zone, t, &dst, nullptr, 0);
      const int want = LibcRule::offset(t, &want_dst);
      ++checked;
      ASSERT_EQ(dst, want_dst) << TZ_NAME_POOL + r.name_pos << " (" << rule_text << ") at " << t;
      ASSERT_EQ(off, want) << TZ_NAME_POOL + r.name_pos << " at " << t;
    }
  }
  // At least 500000 probes must run, so a sweep that silently skipped most zones fails.
  EXPECT_GT(checked, 500000);
}

// The zone directory, the Windows map and the compiled tables' invariants.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tz.h"
#include "tz_posix.h"
#include "tz_tables.h"

namespace {
// Callers pass only names the table holds: the lookup result and its rec pointer are dereferenced
// without a check.
const tz_zone_rec &row(const char *name) { return *tz_find(name)->rec; }
}  // namespace

// Walks each zone row once, then each Windows row. Names must be in strictly ascending byte order,
// and transition runs must sit end to end. Times inside a run must rise, and each Windows entry
// must lead to a zone found by its exact pooled name.
TEST(TzTables, Invariants) {
  ASSERT_EQ(TZ_ZONE_COUNT, 598);
  ASSERT_EQ(TZ_WIN_COUNT, 142);
  uint32_t next = 0;
  int without_entries = 0;
  for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
    const tz_zone_rec &r = TZ_ZONES[i];
    const char *name = TZ_NAME_POOL + r.name_pos;
    SCOPED_TRACE(name);
    if (i > 0) {
      // Sorting by strcmp and rising pool offsets together mean the name pool is laid out in row
      // order.
      ASSERT_LT(std::strcmp(TZ_NAME_POOL + TZ_ZONES[i - 1].name_pos, name), 0);
      ASSERT_GT(r.name_pos, TZ_ZONES[i - 1].name_pos);
    }
    // With next starting at 0, each run begins where the previous one ended. The runs therefore
    // tile the TZ_TR_* arrays with no gap or overlap, and the check after the loop confirms they
    // reach TZ_TR_COUNT.
    ASSERT_EQ(r.tr_first, next);
    next += r.tr_count;
    // Strictly greater, so no two entries of a zone share a time.
    for (uint32_t j = r.tr_first + 1; j < r.tr_first + r.tr_count; ++j) ASSERT_GT(TZ_TR_T[j], TZ_TR_T[j - 1]);
    ASSERT_LE(std::strlen(name), 32u);
    ASSERT_LE(std::strlen(TZ_ABBR_POOL + r.base_abbr), 5u);
    ASSERT_EQ(r.has_rule, 1);
    const tz_posix p = pz_read(TZ_RULE_POOL + r.rule_pos);
    ASSERT_NE(p.kind, PZ_UNUSABLE);
    if (p.kind == PZ_STD_DST) {
      // Entries through 2037 for every zone whose rule has daylight time.
      ASSERT_GT(r.tr_count, 0);
      // TZ_TR_T holds times relative to TZ_EPOCH. Adding it back gives seconds comparable with a
      // day count times 86400, so the last entry must fall on or after 2037-01-01.
      ASSERT_GE(TZ_TR_T[r.tr_first + r.tr_count - 1] + TZ_EPOCH, tz_days_from_civil(2037, 1, 1) * 86400);
    }
    if (r.tr_count == 0) ++without_entries;
  }
  EXPECT_EQ(next, static_cast<uint32_t>(TZ_TR_COUNT));
  // Zones with no entries rely on their base fields alone; more than 150 of them are expected.
  EXPECT_GT(without_entries, 150);
  for (int i = 0; i < TZ_WIN_COUNT; ++i) {
    const char *id = TZ_WIN_POOL + TZ_WIN_ZONES[i].win_pos;
    SCOPED_TRACE(id);
    if (i > 0) {
      ASSERT_LT(std::strcmp(TZ_WIN_POOL + TZ_WIN_ZONES[i - 1].win_pos, id), 0);
    }
    const tz_zone *zone = tz_find(TZ_NAME_POOL + TZ_WIN_ZONES[i].zone_pos);
    ASSERT_NE(zone, nullptr);
    // A pointer comparison: tz_find must hand back the row's own pointer into TZ_NAME_POOL, not
    // merely equal text.
    EXPECT_EQ(zone->name, TZ_NAME_POOL + TZ_WIN_ZONES[i].zone_pos);
  }
}

TEST(TzTables, DecodedRows) {
  const tz_zone_rec &ny = row("America/New_York");
  EXPECT_STREQ(TZ_RULE_POOL + ny.rule_pos, "EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(ny.base_off, -18000);
  EXPECT_STREQ(TZ_ABBR_POOL + ny.base_abbr, "EST");
  EXPECT_EQ(ny.tr_count, 46);
  EXPECT_EQ(TZ_TR_T[ny.tr_first], 5727600u);  // 2015-03-08T07:00:00Z
  EXPECT_EQ(TZ_TR_OFF[ny.tr_first], -14400);
  EXPECT_STREQ(TZ_ABBR_POOL + TZ_TR_ABBR[ny.tr_first], "EDT");
  EXPECT_EQ(TZ_TR_T[ny.tr_first + 45], 720597600u);  // 2037-11-01T06:00:00Z

  // An alias carries its own copy of the target's data.
  const tz_zone_rec &us = row("US/Eastern");
  // Separate runs with byte-identical contents, compared over New York's 46 entries.
  EXPECT_NE(us.tr_first, ny.tr_first);
  EXPECT_EQ(us.rule_pos, ny.rule_pos);
  EXPECT_EQ(us.base_off, ny.base_off);
  EXPECT_EQ(0, std::memcmp(&TZ_TR_T[us.tr_first], &TZ_TR_T[ny.tr_first], 46 * sizeof(uint32_t)));

  const tz_zone_rec &zulu = row("Zulu");
  // Zulu is the last row and has no entries, so its empty run starts exactly at the total entry
  // count.
  EXPECT_EQ(zulu.tr_first, static_cast<uint32_t>(TZ_TR_COUNT));  // the last row ends the runs
  EXPECT_EQ(zulu.tr_count, 0);

  // 2026a: British Columbia moved to permanent -07.
  const tz_zone_rec &van = row("America/Vancouver");
  EXPECT_EQ(van.tr_count, 24);
  EXPECT_STREQ(TZ_RULE_POOL + van.rule_pos, "MST7");
  const uint32_t last = van.tr_first + van.tr_count - 1;
  // The final entry falls at 2026-11-01 09:00 UTC. It keeps -25200 s (-7 h) but flags it as
  // standard time, after which the plain rule MST7 applies.
  EXPECT_EQ(TZ_TR_T[last] + TZ_EPOCH, tz_days_from_civil(2026, 11, 1) * 86400 + 9 * 3600);
  EXPECT_EQ(TZ_TR_OFF[last], -25200);
  EXPECT_EQ(TZ_TR_DST[last], 0);
  EXPECT_STREQ(TZ_ABBR_POOL + TZ_TR_ABBR[last], "MST");

  // 2026c to 2026f: Alberta stays at -06, Morocco at +00 from 2026-09-20.
  EXPECT_STREQ(TZ_RULE_POOL + row("America/Edmonton").rule_pos, "CST6");
  const tz_zone_rec &casa = row("Africa/Casablanca");
  EXPECT_STREQ(TZ_RULE_POOL + casa.rule_pos, "<+00>0");
  ASSERT_GE(casa.tr_count, 1);
  const uint32_t change = casa.tr_first + casa.tr_count - 1;
  // The last Casablanca entry falls at 2026-09-20 01:00 UTC and moves the zone to offset 0.
  EXPECT_EQ(TZ_TR_T[change] + TZ_EPOCH, tz_days_from_civil(2026, 9, 20) * 86400 + 3600);
  EXPECT_EQ(TZ_TR_OFF[change], 0);
  EXPECT_STREQ(TZ_ABBR_POOL + TZ_TR_ABBR[change], "+00");
  // Debian's package keeps MET's own abbreviations.
  EXPECT_STREQ(TZ_RULE_POOL + row("MET").rule_pos, "MET-1MEST,M3.5.0,M10.5.0/3");

  EXPECT_STREQ(TZ_RULE_POOL + row("Europe/Chisinau").rule_pos, "EET-2EEST,M3.5.0/3,M10.5.0/4");

  // No entry that changes nothing: zic's no-op at 2038-01-19T03:14:07Z is
  // not kept, so a zone without changes since 2015 has none.
  const tz_zone_rec &dubai = row("Asia/Dubai");
  // Only entries that change something are stored, so Dubai's offset comes from base_off 14400 (+4
  // h) alone.
  EXPECT_EQ(dubai.tr_count, 0);
  EXPECT_EQ(dubai.base_off, 14400);
  EXPECT_STREQ(TZ_ABBR_POOL + dubai.base_abbr, "+04");
  EXPECT_EQ(row("Australia/Lord_Howe").tr_count, 46);

  const tz_zone_rec &sydney = row("Australia/Sydney");
  EXPECT_EQ(sydney.base_off, 39600);
  // The base fields can describe daylight time: Sydney's are +11 h (39600 s), flagged dst, named
  // AEDT.
  EXPECT_EQ(sydney.base_dst, 1);
  EXPECT_STREQ(TZ_ABBR_POOL + sydney.base_abbr, "AEDT");
  // Rearguard form: Dublin keeps GMT as standard and IST as summer time.
  EXPECT_STREQ(TZ_RULE_POOL + row("Europe/Dublin").rule_pos, "GMT0IST,M3.5.0/1,M10.5.0");
}

TEST(TzDirectory, CountAndNames) {
  // tz_name_at accepts indexes 0 to 597 only; both -1 and 598 give null, as does asking
  // tz_zone_name for the name of a null zone.
  EXPECT_EQ(tz_count(), 598);
  EXPECT_STREQ(tz_name_at(0), "Africa/Abidjan");
  EXPECT_STREQ(tz_name_at(597), "Zulu");
  EXPECT_EQ(tz_name_at(-1), nullptr);
  EXPECT_EQ(tz_name_at(598), nullptr);
  EXPECT_EQ(tz_zone_name(nullptr), nullptr);
}

TEST(TzFind, ExactMatchAndScreening) {
  // Pointer arithmetic works because tz_find returns addresses into one array in table order, with
  // UTC 593 rows after the first.
  EXPECT_EQ(tz_find("UTC"), tz_find("Africa/Abidjan") + 593);
  const tz_zone *ny = tz_find("America/New_York"), *us = tz_find("US/Eastern");
  ASSERT_TRUE(ny && us);
  EXPECT_NE(ny, us);
  EXPECT_STREQ(tz_zone_name(us), "US/Eastern");
  const std::string long96(96, 'A'), long97(97, 'A');
  // Each of these misses because matching is exact byte for byte. Lower case, surrounding spaces,
  // path pieces, a backslash, a trailing newline and the 96- and 97-byte names are all rejected.
  for (const char *name : {"utc", "UTC ", " UTC", "", "../etc/passwd", "Europe\\Berlin",
                           "Europe/Berlin%00", "/UTC", ".UTC", "Europe/..", "UTC\n",
                           long96.c_str(), long97.c_str()}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tz_find(name), nullptr);
  }
  EXPECT_EQ(tz_find(nullptr), nullptr);
}

TEST(TzFindWindows, MapsExactIds) {
  struct Case {
    const char *id, *zone;
  } cases[] = {{"W. Europe Standard Time", "Europe/Berlin"},
               {"India Standard Time", "Asia/Calcutta"},  // the map's own spelling
               {"UTC", "Etc/UTC"},
               {"Dateline Standard Time", "Etc/GMT+12"},
               {"Yukon Standard Time", "America/Whitehorse"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    // Windows ids map to the zone name as the map spells it, for example Asia/Calcutta.
    EXPECT_STREQ(tz_zone_name(tz_find_windows(c.id)), c.zone);
  }
  // Windows lookup is case-sensitive, and empty or null ids give null.
  EXPECT_EQ(tz_find_windows("w. europe standard time"), nullptr);
  EXPECT_EQ(tz_find_windows(""), nullptr);
  EXPECT_EQ(tz_find_windows(nullptr), nullptr);
}

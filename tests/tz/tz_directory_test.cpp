// The zone directory, the Windows map and the compiled tables' invariants.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_tables.h"

namespace {
// Gets the table row behind a zone name. Callers pass only names the table holds, because the
// result of tz_find is dereferenced directly.
const tz_zone_rec &row(const char *name) { return *tz_find(name)->rec; }
}  // namespace

TEST(TzTables, Invariants) {
  // Both counts are pinned, so a rebuilt table that gains or loses a zone or a Windows id fails
  // here first.
  ASSERT_EQ(TZ_ZONE_COUNT, 598);
  ASSERT_EQ(TZ_WIN_COUNT, 142);
  uint32_t next = 0;
  int without_entries = 0;
  // The rows must be in strictly increasing strcmp order with rising pool offsets. Their entry
  // runs must tile TZ_TR_T: each tr_first is where the previous run ended.
  for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
    const tz_zone_rec &r = TZ_ZONES[i];
    const char *name = TZ_NAME_POOL + r.name_pos;
    SCOPED_TRACE(name);
    if (i > 0) {
      ASSERT_LT(std::strcmp(TZ_NAME_POOL + TZ_ZONES[i - 1].name_pos, name), 0);
      ASSERT_GT(r.name_pos, TZ_ZONES[i - 1].name_pos);
    }
    ASSERT_EQ(r.tr_first, next);
    next += r.tr_count;
    // Entry times must strictly increase within a run. A run of zero or one entries skips this
    // loop.
    for (uint32_t j = r.tr_first + 1; j < r.tr_first + r.tr_count; ++j) ASSERT_GT(TZ_TR_T[j], TZ_TR_T[j - 1]);
    ASSERT_LE(std::strlen(name), 32u);
    ASSERT_LE(std::strlen(TZ_ABBR_POOL + r.base_abbr), 5u);
    ASSERT_EQ(r.has_rule, 1);
    const tz_posix p = pz_read(TZ_RULE_POOL + r.rule_pos);
    // Every row needs a rule that pz_read accepts, so that any instant after a zone's last entry
    // still has an answer.
    ASSERT_NE(p.kind, PZ_UNUSABLE);
    // For zones whose rule has daylight time, the last entry plus TZ_EPOCH must reach the start of
    // 2037. Zones without daylight may have no entries at all.
    if (p.kind == PZ_STD_DST) {
      // Entries through 2037 for every zone whose rule has daylight time.
      ASSERT_GT(r.tr_count, 0);
      ASSERT_GE(TZ_TR_T[r.tr_first + r.tr_count - 1] + TZ_EPOCH, tz_days_from_civil(2037, 1, 1) * 86400);
    }
    if (r.tr_count == 0) ++without_entries;
  }
  // After the walk, next is the sum of every tr_count, and it must cover the whole entry array.
  EXPECT_EQ(next, static_cast<uint32_t>(TZ_TR_COUNT));
  EXPECT_GT(without_entries, 150);
  // The Windows map must be sorted by id under strcmp, and every target must be a zone that
  // tz_find knows.
  for (int i = 0; i < TZ_WIN_COUNT; ++i) {
    const char *id = TZ_WIN_POOL + TZ_WIN_ZONES[i].win_pos;
    SCOPED_TRACE(id);
    if (i > 0) {
      ASSERT_LT(std::strcmp(TZ_WIN_POOL + TZ_WIN_ZONES[i - 1].win_pos, id), 0);
    }
    const tz_zone *zone = tz_find(TZ_NAME_POOL + TZ_WIN_ZONES[i].zone_pos);
    ASSERT_NE(zone, nullptr);
    // This compares pointers, not text: the zone found must carry the very pool string the map
    // points at.
    EXPECT_EQ(zone->name, TZ_NAME_POOL + TZ_WIN_ZONES[i].zone_pos);
  }
}

TEST(TzTables, DecodedRows) {
  // What the rows say of chosen zones; a null or negative field is not checked.
  constexpr int kAny = -1;
  // A kAny int field or a null string field skips that check, so each row states only what matters
  // for that zone.
  struct RowCase {
    const char *zone, *rule;
    int base_off, base_dst;
    const char *base_abbr;
    int tr_count;
  } rows[] = {
      {"America/New_York", "EST5EDT,M3.2.0,M11.1.0", -18000, 0, "EST", 46},
      {"America/Vancouver", "MST7", kAny, kAny, nullptr, 24},  // 2026a: permanent -07
      {"America/Edmonton", "CST6", kAny, kAny, nullptr, kAny},  // 2026c to 2026f: Alberta stays at -06
      {"Africa/Casablanca", "<+00>0", kAny, kAny, nullptr, kAny},
      {"MET", "MET-1MEST,M3.5.0,M10.5.0/3", kAny, kAny, nullptr, kAny},  // Debian 12's package keeps MET's own
      {"Europe/Chisinau", "EET-2EEST,M3.5.0/3,M10.5.0/4", kAny, kAny, nullptr, kAny},
      {"Europe/Dublin", "GMT0IST,M3.5.0/1,M10.5.0", kAny, kAny, nullptr, kAny},  // rearguard: GMT standard, IST summer
      {"Australia/Sydney", nullptr, 39600, 1, "AEDT", kAny},
      {"Australia/Lord_Howe", nullptr, kAny, kAny, nullptr, 46},
      // No entry that changes nothing: zic's no-op at 2038-01-19T03:14:07Z is
      // not kept, so a zone without changes since 2015 has none.
      {"Asia/Dubai", nullptr, 14400, 0, "+04", 0},
      {"Zulu", "UTC0", 0, 0, "UTC", 0},
  };
  for (const RowCase &c : rows) {
    SCOPED_TRACE(c.zone);
    const tz_zone_rec &r = row(c.zone);
    if (c.rule) {
      EXPECT_STREQ(TZ_RULE_POOL + r.rule_pos, c.rule);
    }
    if (c.base_off != kAny) {
      EXPECT_EQ(r.base_off, c.base_off);
    }
    if (c.base_dst != kAny) {
      EXPECT_EQ(r.base_dst, c.base_dst);
    }
    if (c.base_abbr) {
      EXPECT_STREQ(TZ_ABBR_POOL + r.base_abbr, c.base_abbr);
    }
    if (c.tr_count != kAny) {
      EXPECT_EQ(r.tr_count, c.tr_count);
    }
  }

  // Chosen entries: the first, an index, or the last (index -1) of a zone's run.
  struct EntryCase {
    const char *zone;
    int index;
    int64_t at;  // UTC
    int off, dst;
    const char *abbr;
  } entries[] = {
      {"America/New_York", 0, tz_days_from_civil(2015, 3, 8) * TZ_SECONDS_PER_DAY + 7 * TZ_SECONDS_PER_HOUR, -14400, 1, "EDT"},
      {"America/New_York", 45, tz_days_from_civil(2037, 11, 1) * TZ_SECONDS_PER_DAY + 6 * TZ_SECONDS_PER_HOUR, -18000, 0, "EST"},
      {"America/Vancouver", -1, tz_days_from_civil(2026, 11, 1) * TZ_SECONDS_PER_DAY + 9 * TZ_SECONDS_PER_HOUR, -25200, 0, "MST"},
      {"Africa/Casablanca", -1, tz_days_from_civil(2026, 9, 20) * TZ_SECONDS_PER_DAY + TZ_SECONDS_PER_HOUR, 0, 0, "+00"},
  };
  for (const EntryCase &c : entries) {
    SCOPED_TRACE(testing::Message() << c.zone << " entry " << c.index);
    const tz_zone_rec &r = row(c.zone);
    ASSERT_GT(r.tr_count, 0);
    // An index of -1 selects the run's last entry, tr_count - 1. Any other index counts from the
    // zone's tr_first.
    const uint32_t j = r.tr_first + (c.index < 0 ? r.tr_count - 1u : static_cast<uint32_t>(c.index));
    // TZ_TR_T holds times relative to TZ_EPOCH. Adding it back gives UTC seconds, for example
    // 07:00Z on New York's first entry.
    EXPECT_EQ(TZ_TR_T[j] + TZ_EPOCH, c.at);
    EXPECT_EQ(TZ_TR_OFF[j], c.off);
    EXPECT_EQ(TZ_TR_DST[j], c.dst);
    EXPECT_STREQ(TZ_ABBR_POOL + TZ_TR_ABBR[j], c.abbr);
  }

  // An alias carries its own copy of the target's data.
  const tz_zone_rec &ny = row("America/New_York"), &us = row("US/Eastern");
  // The alias has its own run, since its tr_first differs, but it shares the rule's pool offset.
  // The memcmp compares all 46 stored times, which is New York's tr_count checked above.
  EXPECT_NE(us.tr_first, ny.tr_first);
  EXPECT_EQ(us.rule_pos, ny.rule_pos);
  EXPECT_EQ(us.base_off, ny.base_off);
  EXPECT_EQ(0, std::memcmp(&TZ_TR_T[us.tr_first], &TZ_TR_T[ny.tr_first], 46 * sizeof(uint32_t)));
  // The last row ends the runs.
  EXPECT_EQ(row("Zulu").tr_first, static_cast<uint32_t>(TZ_TR_COUNT));
}

TEST(TzDirectory, CountAndNames) {
  EXPECT_EQ(tz_count(), TZ_ZONE_COUNT);
  EXPECT_STREQ(tz_name_at(0), "Africa/Abidjan");
  EXPECT_STREQ(tz_name_at(597), "Zulu");
  // Indices below zero and at TZ_ZONE_COUNT both give null, and so does asking a null zone for its
  // name.
  EXPECT_EQ(tz_name_at(-1), nullptr);
  EXPECT_EQ(tz_name_at(TZ_ZONE_COUNT), nullptr);
  EXPECT_EQ(tz_zone_name(nullptr), nullptr);
}

TEST(TzFind, ExactMatchAndScreening) {
  // tz_find returns a pointer into one array of zones, so UTC is a fixed distance from the first
  // row.
  EXPECT_EQ(tz_find("UTC"), tz_find("Africa/Abidjan") + 593);
  const tz_zone *ny = tz_find("America/New_York"), *us = tz_find("US/Eastern");
  ASSERT_TRUE(ny && us);
  EXPECT_NE(ny, us);
  EXPECT_STREQ(tz_zone_name(us), "US/Eastern");
  const std::string long96(96, 'A'), long97(97, 'A');
  // Matching is exact and case-sensitive. Surrounding spaces, leading or parent path parts,
  // backslashes, an embedded %00, a trailing newline and both long names all find nothing.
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
    EXPECT_STREQ(tz_zone_name(tz_find_windows(c.id)), c.zone);
  }
  // Windows ids are matched exactly too, so a lower-case spelling fails.
  EXPECT_EQ(tz_find_windows("w. europe standard time"), nullptr);
  EXPECT_EQ(tz_find_windows(""), nullptr);
  EXPECT_EQ(tz_find_windows(nullptr), nullptr);
}

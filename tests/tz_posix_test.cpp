/*
 * Tests the reader of POSIX TZ rule strings piece by piece, then as a whole. pz_offset, pz_name
 * and pz_rule each read one field and return where they stopped. pz_read combines them into
 * standard-only, standard-plus-daylight or unusable. rule_day turns a parsed rule and a year into
 * a day number, which civil renders as a date. The last test runs every rule of the compiled
 * tables through pz_read and rule_day for the years 2000 to 2100.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tz.h"
#include "tz_posix.h"
#include "tz_tables.h"

namespace {
// Renders a day count as YYYY-MM-DD through tz_civil_from_days, so expected dates read as text.
std::string civil(int64_t day) {
  int y, m, d;
  tz_civil_from_days(day, &y, &m, &d);
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", y, m, d);
  return s;
}
}  // namespace

// The time after '/' may be negative, past 24 h, or written with minutes and seconds. For example,
// 50 gives 180000 and 2:45 gives 9900. A missing time defaults to 7200 s, as M4.1.0 shows.
TEST(PzRule, ReadsEveryForm) {
  struct Case {
    const char *text;
    tz_rule want;
  } cases[] = {
      {"M10.5.0/3", {PZ_MONTH_WEEK_DAY, 0, 5, 10, 10800}},   {"M3.5.0/-1", {PZ_MONTH_WEEK_DAY, 0, 5, 3, -3600}},
      {"M3.4.4/50", {PZ_MONTH_WEEK_DAY, 4, 4, 3, 180000}},   {"J365/25", {PZ_JULIAN, 365, 0, 0, 90000}},
      {"0/0", {PZ_DAY_OF_YEAR, 0, 0, 0, 0}},                {"M4.1.0", {PZ_MONTH_WEEK_DAY, 0, 1, 4, 7200}},
      {"M9.5.0/2:45", {PZ_MONTH_WEEK_DAY, 0, 5, 9, 9900}},   {"M3.2.0/+1:02:03", {PZ_MONTH_WEEK_DAY, 0, 2, 3, 3723}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    tz_rule r;
    const char *end = pz_rule(c.text, &r);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(r.kind, c.want.kind);
    EXPECT_EQ(r.day, c.want.day);
    EXPECT_EQ(r.week, c.want.week);
    EXPECT_EQ(r.month, c.want.month);
    EXPECT_EQ(r.time, c.want.time);
  }
}

// pz_offset returns the value with the sign as written: "5" gives 18000. pz_read is what turns
// "EST5" into -18000 east.
TEST(PzOffset, ReadsSignsMinutesSeconds) {
  struct Case {
    const char *text;
    int value;
  } cases[] = {{"5", 18000},     {"-5:30", -19800}, {"+3", 10800}, {"10:30", 37800},
               {"-12:45", -45900}, {"1:2:3", 3723}, {":30", 1800}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    int v = 0, ok = 0;
    pz_offset(c.text, &v, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(v, c.value);
  }
  int v = 42, ok = 1;
  // A bare sign is a failure that clears ok and leaves the value untouched.
  pz_offset("-", &v, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(v, 42);
}

// A name is either a bracketed run, which may hold signs and digits, or a run of letters. An
// unclosed "<+05" consumes all 4 bytes. A leading digit yields an empty name and consumes nothing.
// Over-long names are cut to 23 bytes to fit the 24-byte buffer, while every letter is still
// consumed.
TEST(PzName, QuotedLettersAndCuts) {
  struct Case {
    const char *text;
    const char *name;
    size_t consumed;
  } cases[] = {{"<+0530>-5:30", "+0530", 7},
               {"ChST-10", "ChST", 4},
               {"<+05", "+05", 4},
               {"<>5", "", 2},
               {"5EST", "", 0},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", "ABCDEFGHIJKLMNOPQRSTUVW", 30}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    char name[24];
    const char *end = pz_name(c.text, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed);
  }
}

// Week 5 means the last such weekday, so M2.5.4 in 2024 lands on Thursday the 29th. Jn never
// counts 29 February, so J60 is 1 March in both years. A bare n counts from 0 and includes it, so
// 365 in 2025 spills to 2026-01-01.
TEST(RuleDay, FallsOnTheRightDate) {
  struct Case {
    const char *rule;
    int year;
    const char *date;
  } cases[] = {
      {"M3.2.0", 2025, "2025-03-09"}, {"M11.1.0", 2025, "2025-11-02"},
      {"M3.5.0", 2025, "2025-03-30"}, {"M10.5.0", 2025, "2025-10-26"},
      {"M9.5.0", 2025, "2025-09-28"}, {"M4.1.6", 2025, "2025-04-05"},
      {"M3.4.4", 2025, "2025-03-27"}, {"M2.5.4", 2024, "2024-02-29"},
      {"M2.5.0", 2024, "2024-02-25"}, {"J60", 2024, "2024-03-01"},
      {"J60", 2025, "2025-03-01"},    {"J59", 2024, "2024-02-28"},
      {"J365", 2024, "2024-12-31"},   {"59", 2024, "2024-02-29"},
      {"365", 2024, "2024-12-31"},    {"365", 2025, "2026-01-01"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " in " << c.year);
    tz_rule r;
    pz_rule(c.rule, &r);
    EXPECT_EQ(civil(rule_day(&r, c.year)), c.date);
  }
}

// A daylight name needs both a start rule and an end rule. Rules without a daylight name are
// ignored, giving standard-only. Out-of-range fields are rejected. An oversized hour count reads
// as -360000000 s, with daylight one hour east of that.
TEST(PzRead, Outcomes) {
  struct Case {
    const char *text;
    tz_posix_kind kind;
    int std_off, dst_off;
  } cases[] = {
      {"EST5EDT", PZ_UNUSABLE, 0, 0},          // a daylight name without rules
      {"EST5", PZ_STD_ONLY, -18000, 0},
      {"EST5,M3.2.0,M11.1.0", PZ_STD_ONLY, -18000, 0},
      {"GMT0BST,M3.5.0/1,M10.5.0", PZ_STD_DST, 0, 3600},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", PZ_STD_DST, 37800, 39600},
      {"", PZ_UNUSABLE, 0, 0},
      {"\nEST5", PZ_UNUSABLE, 0, 0},
      {"5", PZ_UNUSABLE, 0, 0},                // no name
      {"EST", PZ_UNUSABLE, 0, 0},              // no offset
      {"EST5EDT,M3.2.0", PZ_UNUSABLE, 0, 0},   // no end rule
      // Fields outside the forms the tables use would make rule_day loop for ever.
      {"EST5EDT,M13.2.0,M11.1.0", PZ_UNUSABLE, 0, 0},
      {"EST5EDT,M3.0.0,M11.1.0", PZ_UNUSABLE, 0, 0},
      {"EST5EDT,M3.2.7,M11.1.0", PZ_UNUSABLE, 0, 0},
      {"EST5EDT,J0,J366", PZ_UNUSABLE, 0, 0},
      {"EST99999999999999EDT,M3.2.0,M11.1.0", PZ_STD_DST, -360000000, -359996400},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const tz_posix p = pz_read(c.text);
    EXPECT_EQ(p.kind, c.kind);
    if (c.kind != PZ_UNUSABLE) {
      EXPECT_EQ(p.std_off, c.std_off);
    }
    if (c.kind == PZ_STD_DST) {
      EXPECT_EQ(p.dst_off, c.dst_off);
    }
  }
  EXPECT_EQ(pz_read(nullptr).kind, PZ_UNUSABLE);
}

// Every rule string of the compiled tables reads to a usable outcome whose
// daylight rules fall in the right month for a span of years.
TEST(PzRead, EveryRuleOfTheTablesIsUsable) {
  for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
    const char *rule = TZ_RULE_POOL + TZ_ZONES[i].rule_pos;
    SCOPED_TRACE(rule);
    const tz_posix p = pz_read(rule);
    ASSERT_NE(p.kind, PZ_UNUSABLE);
    if (p.kind != PZ_STD_DST) continue;
    // Each month-week-day rule must land inside its own month in every year checked, so week and
    // weekday arithmetic never spills into the next month.
    for (int year = 2000; year <= 2100; ++year)
      for (const tz_rule *r : {&p.start, &p.end}) {
        if (r->kind != PZ_MONTH_WEEK_DAY) continue;
        int m = 0;
        tz_civil_from_days(rule_day(r, year), nullptr, &m, nullptr);
        ASSERT_EQ(m, r->month);
      }
  }
}

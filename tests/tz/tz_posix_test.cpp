// The POSIX TZ rule parsers and the rule-year arithmetic built on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_year.h"
#include "tz/internal/tz_tables.h"

namespace {

// The day of a rule in the year with this number.
int64_t rule_day(const tz_rule *r, int year) { return tz_rule_year::rule_day(*r, tz_rule_year::year_of(year)); }

}  // namespace

namespace {
std::string civil(int64_t day) {
  int y, m, d;
  tz_civil_from_days(day, &y, &m, &d);
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", y, m, d);
  return s;
}
}  // namespace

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
  pz_offset("-", &v, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(v, 42);
}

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
      // The edges of years: first and last days, century years, far years.
      {"0", 2025, "2025-01-01"},      {"J1", 2025, "2025-01-01"},
      {"M1.1.3", 2025, "2025-01-01"}, {"M12.5.3", 2025, "2025-12-31"},
      {"M12.5.4", 2025, "2025-12-25"}, {"M2.5.1", 1900, "1900-02-26"},
      {"M2.5.2", 2000, "2000-02-29"}, {"J60", 2100, "2100-03-01"},
      {"59", 2100, "2100-03-01"},     {"M1.1.0", -1, "-001-01-03"},
      {"M12.5.6", 9999, "9999-12-25"}, {"M2.5.4", 2400, "2400-02-24"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " in " << c.year);
    tz_rule r;
    pz_rule(c.rule, &r);
    EXPECT_EQ(civil(rule_day(&r, c.year)), c.date);
    EXPECT_EQ(tz_rule_year::rule_day(r, tz_rule_year::year_holding(tz_days_from_civil(c.year, 7, 1))),
              rule_day(&r, c.year));
  }
}

namespace {

// The day of a rule found by walking the calendar one day at a time.
int64_t rule_day_by_steps(const tz_rule &r, int year) {
  const int64_t jan1 = tz_days_from_civil(year, 1, 1);
  if (r.kind == PZ_DAY_OF_YEAR) return jan1 + r.day;
  if (r.kind == PZ_JULIAN) {  // count days, leaving out February 29
    int64_t day = jan1;
    for (int counted = 1;; ++day) {
      int m = 0, d = 0;
      tz_civil_from_days(day, nullptr, &m, &d);
      if (m == 2 && d == 29) continue;
      if (counted++ == r.day) return day;
    }
  }
  int64_t found = 0;
  int seen = 0;
  for (int64_t day = tz_days_from_civil(year, r.month, 1);; ++day) {
    int m = 0;
    tz_civil_from_days(day, nullptr, &m, nullptr);
    if (m != r.month) return found;  // fewer than w such weekdays: the last one
    if (tz_weekday(day) == r.day) {
      found = day;
      if (++seen == r.week) return found;
    }
  }
}

}  // namespace

TEST(RuleDay, AgreesWithAWalkThroughTheCalendar) {
  long checked = 0;
  for (int year : {1600, 1700, 1899, 1900, 1970, 1999, 2000, 2023, 2024, 2025, 2038, 2100, 2400, 2401})
    for (int year_offset = 0; year_offset < 8; ++year_offset) {
      const int y = year + year_offset * 53;
      for (int m = 1; m <= 12; ++m)
        for (int w = 1; w <= 5; ++w)
          for (int d = 0; d <= 6; ++d) {
            const tz_rule r{PZ_MONTH_WEEK_DAY, d, w, m, 7200};
            ASSERT_EQ(rule_day(&r, y), rule_day_by_steps(r, y)) << "M" << m << "." << w << "." << d << " in " << y;
            ++checked;
          }
      for (int n = 1; n <= 365; ++n) {
        const tz_rule r{PZ_JULIAN, n, 0, 0, 7200};
        ASSERT_EQ(rule_day(&r, y), rule_day_by_steps(r, y)) << "J" << n << " in " << y;
        ++checked;
      }
    }
  EXPECT_GT(checked, 70000);
}

// The instant of a change counts the rule's time from midnight of its day in
// the offset before it, so times of 24 hours and more fall on later days and
// negative ones on the day before.
TEST(RuleDay, ChangeTimesBeyondTheDay) {
  struct Case {
    const char *rule;
    int year, offset_before;
    const char *utc;  // the change, in UTC
  } cases[] = {
      {"M3.5.0/1", 2025, 0, "2025-03-30 01:00:00"},
      {"M3.5.0/-1", 2025, -7200, "2025-03-30 01:00:00"},   // 23:00 on Saturday at UTC-2
      {"M3.5.0/-2", 2025, -10800, "2025-03-30 01:00:00"},  // 22:00 on Saturday at UTC-3
      {"M3.4.4/26", 2025, 7200, "2025-03-28 00:00:00"},    // 02:00 on the Friday after, at UTC+2
      {"M10.5.0/24", 2025, 3600, "2025-10-26 23:00:00"},   // midnight ending the Sunday
      {"J365/25", 2025, 0, "2026-01-01 01:00:00"},         // an hour into the next year
      {"0/-24", 2025, 0, "2024-12-31 00:00:00"},
      {"M3.2.0/50", 2025, -18000, "2025-03-11 07:00:00"},  // two days and two hours on, at UTC-5
      {"M11.1.0/2:30:15", 2025, -14400, "2025-11-02 06:30:15"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rule);
    tz_rule r;
    EXPECT_EQ(*pz_rule(c.rule, &r), '\0');
    const int64_t t = tz_rule_year::change_at(r, tz_rule_year::year_of(c.year), c.offset_before);
    int64_t day = t / 86400, s = t % 86400;
    if (s < 0) s += 86400, --day;
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", civil(day).c_str(), static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    EXPECT_STREQ(text, c.utc);
  }
}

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
    for (int year = 2000; year <= 2100; ++year)
      for (const tz_rule *r : {&p.start, &p.end}) {
        if (r->kind != PZ_MONTH_WEEK_DAY) continue;
        int m = 0;
        tz_civil_from_days(rule_day(r, year), nullptr, &m, nullptr);
        ASSERT_EQ(m, r->month);
      }
  }
}

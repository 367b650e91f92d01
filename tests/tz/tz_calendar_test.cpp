// The civil calendar: day numbers, dates and weekdays across the range.
#include <gtest/gtest.h>

#include "tz/tz.h"

TEST(Calendar, DaysFromCivilAndBack) {
  struct Case {
    int y, m, d;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},       {2015, 1, 1, 16436},       {2000, 2, 29, 11016},
      {2000, 3, 1, 11017},   {1, 1, 1, -719162},        {0, 3, 1, -719468},
      {-1, 12, 31, -719529}, {9999, 12, 31, 2932896},   {1969, 12, 31, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(tz_days_from_civil(c.y, c.m, c.d), c.days);
    int y = 0, m = 0, d = 0;
    tz_civil_from_days(c.days, &y, &m, &d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(Calendar, OutOfRangeFieldsCarryOver) {
  struct Case {
    int y, m, d;
    int ry, rm, rd;
  } cases[] = {
      {2024, 2, 30, 2024, 3, 1}, {2025, 2, 30, 2025, 3, 2}, {2025, 13, 1, 2026, 1, 1},
      {2025, 14, 1, 2026, 2, 1}, {2025, 0, 1, 2024, 12, 1}, {1900, 2, 29, 1900, 3, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    int y = 0, m = 0, d = 0;
    tz_civil_from_days(tz_days_from_civil(c.y, c.m, c.d), &y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.ry * 10000 + c.rm * 100 + c.rd);
  }
  EXPECT_EQ(tz_days_from_civil(2024, 2, 30), 19783);
}

// Every day of the span converts back to itself, and each weekday follows
// the one before: checked by stepping, not by the weekday formula.
TEST(Calendar, RoundTripsEveryDayFromYearMinus1600To2370) {
  const int64_t first = tz_days_from_civil(-1600, 1, 1);
  for (int64_t day = first; day < tz_days_from_civil(2370, 1, 1); ++day) {
    int y, m, d;
    tz_civil_from_days(day, &y, &m, &d);
    ASSERT_EQ(tz_days_from_civil(y, m, d), day);
    if (day > first) {
      ASSERT_EQ(tz_weekday(day), (tz_weekday(day - 1) + 1) % 7) << day;
    }
  }
}

TEST(Calendar, WeekdaysOfKnownDates) {
  struct Case {
    int y, m, d, weekday;  // 0 = Sunday
  } cases[] = {
      {1970, 1, 1, 4},   // Thursday
      {1969, 12, 31, 3}, // Wednesday
      {2000, 1, 1, 6},   // Saturday
      {2024, 2, 29, 4},  // Thursday
      {2026, 12, 12, 6}, // Saturday
      {1582, 10, 15, 5}, // Friday, the first Gregorian day
      {1, 1, 1, 1},      // Monday, proleptic
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(tz_weekday(tz_days_from_civil(c.y, c.m, c.d)), c.weekday);
  }
  // The ends of the range: 2^63 - 1 is a multiple of 7 (2^3 = 1 mod 7), so
  // that day is a Thursday like day 0; -2^63 is one less, a Wednesday.
  EXPECT_EQ(tz_weekday(INT64_MAX), 4);
  EXPECT_EQ(tz_weekday(INT64_MIN), 3);
}

TEST(Calendar, WritesOnlyTheOutputsGiven) {
  int month = 0;
  tz_civil_from_days(16436, nullptr, &month, nullptr);
  EXPECT_EQ(month, 1);
}

// Times and dates as people write them: each accepted form, and what is
// refused rather than guessed at.
#include <gtest/gtest.h>

#include <string>

#include "tools/time_text.h"

// 24-hour forms take one or two hour digits but always two for minutes and seconds. A 12-hour
// suffix can follow directly or after one space, in either case, and with or without dots. 12am is
// midnight and 12pm is noon, while hour 0 with am and 13 with pm are refused. 24:00, a minute or
// second of 60, missing parts and extra spaces or text are also refused.
TEST(TimeOfDay, FormsPeopleWrite) {
  struct Case {
    const char *text;
    int seconds;  // -1: refused
  } cases[] = {
      {"9:30", 9 * 3600 + 1800},       {"09:30", 9 * 3600 + 1800},      {"21:30:15", 21 * 3600 + 1815},
      {"0:00", 0},                     {"23:59:59", 86399},             {"9:30pm", 21 * 3600 + 1800},
      {"9:30 PM", 21 * 3600 + 1800},   {"12:00am", 0},                  {"12:00 pm", 12 * 3600},
      {"12:30 a.m.", 1800},            {"11:59:59PM", 86399},           {"24:00", -1},
      {"9:60", -1},                    {"13:00pm", -1},                 {"0:30am", -1},
      {"9", -1},                       {"930", -1},                     {"9:3", -1},
      {"9:30:", -1},                   {" 9:30", -1},                   {"9:30  pm", -1},
      {"9:30 p", -1},                  {"9:30pmx", -1},                 {"", -1},
      {"-1:00", -1},                   {"09:30:60", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The value is checked only on success; refusals are checked by the return value alone.
    int seconds = -7;
    EXPECT_EQ(read_time_of_day(c.text, &seconds), c.seconds >= 0);
    if (c.seconds >= 0) {
      EXPECT_EQ(seconds, c.seconds);
    }
  }
}

// The year must be four digits from 0001 to 9999 and the month and day two digits each. Leap years
// follow the Gregorian rule: 2000 has Feb 29 but 1900 does not. A trailing time is refused rather
// than dropped.
TEST(CalendarDate, RealDaysOfYearsOneTo9999) {
  struct Case {
    const char *text;
    bool ok;
  } cases[] = {
      {"2026-01-01", true},  {"2024-02-29", true},  {"2025-02-29", false}, {"1900-02-29", false},
      {"2000-02-29", true},  {"0001-01-01", true},  {"9999-12-31", true},  {"0000-12-31", false},
      {"10000-01-01", false}, {"2026-13-01", false}, {"2026-04-31", false}, {"2026-1-01", false},
      {"2026-01-01T00:00", false}, {"", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    civil_date d;
    EXPECT_EQ(read_date(c.text, &d), c.ok);
  }
}

// wall is the written local reading counted as if it were UTC (1767259800 is 2026-01-01T09:30Z),
// and the offset is kept separately, east positive. The separator can be T or a space, a fraction
// of a second is read and dropped, and an offset can be ±HH:MM, ±HHMM or ±HH, up to +14:00.
TEST(DateTime, OffsetsAndLocalReadings) {
  struct Case {
    const char *text;
    bool ok;
    int64_t wall;
    bool has_offset;
    int offset;
  } cases[] = {
      {"2026-01-01T09:30:00+01:00", true, 1767259800, true, 3600},
      {"2026-01-01T09:30:00Z", true, 1767259800, true, 0},
      {"2026-01-01 09:30", true, 1767259800, false, 0},
      {"2026-01-01T09:30:00.250-0545", true, 1767259800, true, -(5 * 3600 + 45 * 60)},
      {"2026-01-01T09:30+14", true, 1767259800, true, 14 * 3600},
      {"2026-01-01T09:30+14:01", false, 0, false, 0},
      {"2026-01-01T09:30+05:", false, 0, false, 0},
      {"2026-01-01T24:00", false, 0, false, 0},
      {"2026-01-01T9:30", false, 0, false, 0},
      {"2026-01-01T09:30:00.", false, 0, false, 0},
      {"2026-02-30T09:30", false, 0, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    date_time_text t;
    ASSERT_EQ(read_date_time(c.text, &t), c.ok);
    // A refused text leaves nothing that needs checking.
    if (!c.ok) continue;
    EXPECT_EQ(t.wall, c.wall);
    EXPECT_EQ(t.has_offset, c.has_offset);
    EXPECT_EQ(t.offset, c.offset);
  }
}

// The clock and the text forms of times: KD_TIME_NOW, offsets, ISO times,
// differences and the time result object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/buf.h"
#include "tools/clock.h"
#include "expected_time.h"
#include "tools/format.h"
#include "text/json_doc.h"
#include "tz/tz.h"

// The accepted shape is YYYY-MM-DDTHH:MM:SS, with Z, z or an offset allowed after it; the offset
// is read past but not applied. Month, hour and minute are range-checked, but an out-of-range day
// or second 60 is rolled forward (Feb 30 2024 becomes Mar 1, second 60 adds a minute). A fraction,
// a space separator, a lowercase t and trailing text are refused.
TEST(TimeParseNow, AcceptsAndRefuses) {
  struct Case {
    const char *text;
    bool ok;
    int64_t t;
  } cases[] = {
      {"2025-06-01T12:00:00Z", true, 1748779200},
      {"2025-06-01T12:00:00", true, 1748779200},
      {"2025-06-01T12:00:00z", true, 1748779200},
      {"2025-06-01T12:00:00+05:00", true, 1748779200},  // offset accepted, not applied
      {"2025-3-5T7:04:09Z", true, 1741158249},
      {"2024-02-30T00:00:00Z", true, 1709251200},       // 2024-03-01
      {"2025-06-01T12:00:60Z", true, 1748779260},       // second 60 carries over
      {"2025-06-01T12:00:00.5Z", false, 0},
      {"2025-06-01 12:00:00", false, 0},
      {"2025-06-01T12:00:00 ", false, 0},
      {"2025-13-01T12:00:00Z", false, 0},
      {"2025-06-01T24:00:00Z", false, 0},
      {"2025-06-01T12:60:00Z", false, 0},
      {"2025-06-01t12:00:00Z", false, 0},
      {"", false, 0},
      {"garbage", false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The sentinel shows that a refused text leaves the output untouched.
    int64_t t = -7;
    EXPECT_EQ(time_parse_now(c.text, &t), c.ok);
    EXPECT_EQ(t, c.ok ? c.t : -7);
  }
  // A null text is refused even when the output pointer is null as well.
  EXPECT_FALSE(time_parse_now(nullptr, nullptr));
}

TEST(TimeNowUtc, HonoursTheOverride) {
  setenv("KD_TIME_NOW", "2025-06-01T12:00:00Z", 1);
  EXPECT_EQ(time_now_utc(), 1748779200);
  // An unparseable override is ignored and the system clock is used, which is later than the fixed
  // instant.
  setenv("KD_TIME_NOW", "bad", 1);
  EXPECT_GT(time_now_utc(), 1748779200);  // the system clock
  unsetenv("KD_TIME_NOW");
}

TEST(TimeFormat, OffsetsIsoAndWeekdays) {
  char s[64];
  struct OffCase {
    int off;
    const char *text;
  } offs[] = {{0, "+00:00"}, {-12600, "-03:30"}, {20700, "+05:45"}, {3599, "+00:59"}, {-3599, "-00:59"}};
  // Offsets are written as whole minutes with the sign kept separately, so 3599 s is +00:59 and
  // -3599 s stays negative as -00:59 rather than becoming +00:00.
  for (const auto &c : offs) {
    time_offset_str(c.off, s, 16);
    EXPECT_STREQ(s, c.text);
  }
  struct IsoCase {
    int64_t t;
    int off;
    const char *text;
  } isos[] = {{0, 0, "1970-01-01T00:00:00+00:00"},
              {-1, 0, "1969-12-31T23:59:59+00:00"},
              {0, -18000, "1969-12-31T19:00:00-05:00"},
              {-62135596800LL - 86400, 0, "0000-12-31T00:00:00+00:00"},
              {tz_days_from_civil(-2, 12, 31) * 86400, 0, "-002-12-31T00:00:00+00:00"}};
  for (const auto &c : isos) {
    time_iso(c.t, c.off, s, sizeof s);
    EXPECT_STREQ(s, c.text);
  }
  // Weekday indexes wrap modulo 7, with 0 as Sunday: -1 and 7 both land on Sunday, and 4 on
  // Thursday.
  EXPECT_STREQ(time_weekday_name(-1), "Sunday");
  EXPECT_STREQ(time_weekday_name(7), "Sunday");
  EXPECT_STREQ(time_weekday_name(4), "Thursday");
  int32_t wd = -1, h = -1;
  // Null pointers skip the parts that are not wanted. One second before the epoch is hour 23 on
  // weekday 3, Wednesday.
  time_split(-1, 0, nullptr, nullptr, nullptr, &h, nullptr, nullptr, &wd);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(wd, 3);  // Wednesday 1969-12-31
}

// Whole hours keep one decimal ("+9.0h"); otherwise two decimals with trailing zeros trimmed. For
// example, 1200 s is 0.333 h, giving "+0.33"; 60 s is 0.0167 h, giving "+0.02"; 3599 s rounds to
// 1.00, which trims to "+1h" because it is not a whole number of seconds' hours.
TEST(TimeFormat, Differences) {
  struct Case {
    int a, b;
    const char *text;
  } cases[] = {{0, 0, "+0.0h"},     {3600, 0, "-1.0h"},   {0, 19800, "+5.5h"},
               {0, 20700, "+5.75h"}, {0, 1200, "+0.33h"}, {0, 60, "+0.02h"},
               {0, 3599, "+1h"},     {0, 32400, "+9.0h"}, {19800, 0, "-5.5h"}};
  for (const auto &c : cases) {
    char s[32];
    time_diff_str(c.a, c.b, s, sizeof s);
    EXPECT_STREQ(s, c.text) << c.a << " -> " << c.b;
  }
}

TEST(TimeResultObj, MembersInOrder) {
  json_mut_doc_ptr doc(yyjson_mut_doc_new(nullptr));
  const int64_t july = 1751371200;  // 2025-07-01T12:00:00Z
  // 12:00Z in July is 14:00 in Berlin on summer time (+02:00, CEST), a Tuesday.
  yyjson_mut_val *obj = time_result_obj(doc.get(), tz_find("Europe/Berlin"), july, "Europe/Berlin");
  yyjson_mut_doc_set_root(doc.get(), obj);
  const heap_text text(yyjson_mut_write(doc.get(), 0, nullptr));
  EXPECT_EQ(std::string(text.get()),
            reading_json({"Europe/Berlin", "2025-07-01T14:00:00+02:00", "Tuesday", true, "+02:00", "CEST"}));
  // Without a document no object can be built, so null comes back.
  EXPECT_EQ(time_result_obj(nullptr, tz_find("UTC"), 0, "UTC"), nullptr);
  add_str(doc.get(), nullptr, "x", "y");  // no object: nothing is added anywhere
  // Writing the document again must give the same text, showing the null-object add_str changed
  // nothing.
  const heap_text again(yyjson_mut_write(doc.get(), 0, nullptr));
  EXPECT_STREQ(again.get(), text.get());
}

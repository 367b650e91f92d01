// The tools of the 2026-07-28 era in-process, with the clock fixed through
// KD_TIME_NOW and the local zone fixed to UTC by the test's environment:
// times and dates as people write them, a day's clock changes, the span
// tool, and what each refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "text/json_doc.h"
#include "tools/modern_table.h"
#include "tools/tool_table.h"

namespace {

// Holds either the tool's error text or its result, never both.
struct Outcome {
  std::string error;   // the tool error's text, or empty
  json_doc_ptr result; // the result document, when there is no error
  // Looks a member up by JSON Pointer (e.g. "/source/datetime") in the result.
  yyjson_val *at(const char *pointer) const { return yyjson_ptr_get(yyjson_doc_get_root(result.get()), pointer); }
  std::string text(const char *pointer) const {
    yyjson_val *v = at(pointer);
    // Gives the string value, "null" for a JSON null, and "(none)" for a member that is missing or
    // of any other type.
    return yyjson_is_str(v) ? yyjson_get_str(v) : yyjson_is_null(v) ? "null" : "(none)";
  }
};

// Sets the fixed clock (by default 2026-12-13T12:00:00Z), runs one tool on the parsed arguments,
// and returns the error text, or "(no message)" when the tool failed without one.
Outcome run(modern_tool_id tool, const std::string &args, const char *now = "2026-12-13T12:00:00Z") {
  setenv("KD_TIME_NOW", now, 1);
  const json_doc_ptr doc(yyjson_read(args.data(), args.size(), 0));
  tool_record o;
  tool_call(modern_tool_of(tool), yyjson_doc_get_root(doc.get()), &o);
  Outcome out;
  if (o.failed) {
    out.error = o.err ? o.err : "(no message)";
    return out;
  }
  // The tool builds a mutable document; writing it out and reading it back gives an immutable one
  // that the JSON Pointer lookups in at() can search.
  const heap_text text(yyjson_mut_write(o.doc, 0, nullptr));
  out.result.reset(yyjson_read(text.get(), std::strlen(text.get()), 0));
  return out;
}

constexpr modern_tool_id kConvert = modern_tool_id::conversion, kSpan = modern_tool_id::time_span,
                         kCurrent = modern_tool_id::current_time;

}  // namespace

// 2026-03-08 is the US spring-forward day but not yet Berlin's: 21:30 at -04:00 is 01:30Z, which
// is 02:30 the next day at +01:00. On 2026-11-01 New York repeats 01:30, first at -04:00 and then
// at -05:00. At the fixed now, Kiritimati (+14) is already on Dec 14, so 10:00 there is 20:00Z on
// Dec 13.
TEST(ModernConvert, DatesAcrossClockChanges) {
  struct Case {
    const char *label, *args;
    const char *source, *target, *later;  // datetimes; later: the second occurrence's source, or "null"
  } cases[] = {
      {"12-hour time on a date", R"({"time":"9:30pm","source_timezone":"America/New_York","target_timezone":"Europe/Berlin","date":"2026-03-08"})",
       "2026-03-08T21:30:00-04:00", "2026-03-09T02:30:00+01:00", "null"},
      {"the day before spring forward keeps winter time", R"({"time":"09:00","source_timezone":"America/New_York","target_timezone":"UTC","date":"2026-03-07"})",
       "2026-03-07T09:00:00-05:00", "2026-03-07T14:00:00+00:00", "null"},
      {"autumn repeat: both occurrences", R"({"time":"01:30","source_timezone":"America/New_York","target_timezone":"UTC","date":"2026-11-01"})",
       "2026-11-01T01:30:00-04:00", "2026-11-01T05:30:00+00:00", "2026-11-01T01:30:00-05:00"},
      {"year end crosses into the next year", R"({"time":"23:30:15","source_timezone":"UTC","target_timezone":"Asia/Tokyo","date":"2026-12-31"})",
       "2026-12-31T23:30:15+00:00", "2027-01-01T08:30:15+09:00", "null"},
      {"no date: today in the source zone", R"({"time":"10:00","source_timezone":"Pacific/Kiritimati","target_timezone":"UTC"})",
       "2026-12-14T10:00:00+14:00", "2026-12-13T20:00:00+00:00", "null"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome o = run(kConvert, c.args);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.text("/source/datetime"), c.source);
    EXPECT_EQ(o.text("/target/datetime"), c.target);
    // When there is no repeat the later_occurrence member itself must be JSON null; otherwise its
    // source datetime is the second reading.
    EXPECT_EQ(std::string(c.later) == "null" ? o.text("/later_occurrence") : o.text("/later_occurrence/source/datetime"), c.later);
  }
}

TEST(ModernTools, RefusalsThatShowTheWay) {
  // Appended to every empty-zone message so that the refusal also says which forms of zone name
  // are accepted.
  const std::string how_to_name =
      " Name a zone as Region/City (for example America/New_York), a city (Tokyo), a Windows zone id (Tokyo "
      "Standard Time), an unambiguous abbreviation (JST), or a UTC offset (+05:30, UTC-3).";
  struct Case {
    const char *label;
    modern_tool_id tool;
    const char *args;
    std::string error;
  } cases[] = {
      {"spring gap", kConvert, R"({"time":"02:30","source_timezone":"America/New_York","date":"2026-03-08"})",
       "Invalid time: 02:30 does not exist in America/New_York on 2026-03-08 (skipped by a clock change)"},
      {"impossible date", kConvert, R"({"time":"02:30","date":"2026-02-30"})",
       "Invalid date '2026-02-30': write it as YYYY-MM-DD, a day of a year from 1 to 9999"},
      {"year 0", kConvert, R"({"time":"02:30","date":"0000-01-01"})",
       "Invalid date '0000-01-01': write it as YYYY-MM-DD, a day of a year from 1 to 9999"},
      {"a time in no form", kConvert, R"({"time":"half past nine"})",
       "Invalid time 'half past nine': write it as H:MM, HH:MM, HH:MM:SS, or a 12-hour time such as 9:30pm or 12:00 AM"},
      {"no time", kConvert, R"({"date":"2026-01-01"})",
       "Missing required argument: time (H:MM, HH:MM, HH:MM:SS, or a 12-hour time such as 9:30pm or 12:00 AM)"},
      {"a date the tool does not take", kCurrent, R"({"date":"2026-01-01"})",
       "Unknown argument 'date' for get_current_time. It takes: timezone."},
      {"several unknown arguments", kConvert, R"({"time":"9:00","when":1,"tz":"x"})",
       "Unknown arguments 'when', 'tz' for convert_time. It takes: source_timezone, time, target_timezone, date."},
      {"an instant in no form", kSpan, R"({"from":"last week"})",
       "Invalid from 'last week': write an ISO 8601 date-time such as 2026-01-01T09:30:00+01:00 (with an offset), "
       "2026-01-01T09:30 (in the zone given by timezone) or a date such as 2026-01-01; leave it out for now"},
      {"an empty zone", kCurrent, R"({"timezone":""})", "Invalid timezone: the name is empty." + how_to_name},
      {"a zone of spaces alone", kCurrent, R"({"timezone":" \t "})", "Invalid timezone: the name is empty." + how_to_name},
      {"a time that is not a string", kConvert, R"({"time":930})",
       "time must be a string: write it as H:MM, HH:MM, HH:MM:SS, or a 12-hour time such as 9:30pm or 12:00 AM"},
      {"a date that is not a string", kConvert, R"({"time":"9:30","date":20260101})",
       "date must be a string: write it as YYYY-MM-DD, a day of a year from 1 to 9999"},
      {"an instant that is not a string", kSpan, R"({"from":1767225600})",
       "from must be a string: write an ISO 8601 date-time such as 2026-01-01T09:30:00+01:00 (with an offset), "
       "2026-01-01T09:30 (in the zone given by timezone) or a date such as 2026-01-01; leave it out for now"},
      {"an empty zone among two", kConvert, R"({"time":"9:00","source_timezone":"UTC","target_timezone":""})",
       "Invalid target_timezone: the name is empty." + how_to_name},
  };
  // Each message is compared whole. A zone of only whitespace counts as empty, unknown arguments
  // are all named in the order given, and the message names the argument that failed
  // (target_timezone, not timezone).
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(run(c.tool, c.args).error, c.error);
  }
}

// Midnight on 2026-01-01 in Sydney (+11) is 2025-12-31T13:00Z; up to now that is 347 days less an
// hour, 29977200 s, and now is shown in Sydney as 23:00. 2027-01-01T00:00-05:00 is 05:00Z, 18 days
// 17 hours after now, 1616400 s. Both ends are written in the timezone argument's zone.
TEST(ModernSpan, AgoAndUntil) {
  struct Case {
    const char *label, *args;
    int64_t total;
    const char *from, *to;
  } cases[] = {
      {"how long ago, a date in the zone", R"({"from":"2026-01-01","timezone":"Australia/Sydney"})", 29977200,
       "2026-01-01T00:00:00+11:00", "2026-12-13T23:00:00+11:00"},
      {"how long until, with offsets", R"({"to":"2027-01-01T00:00:00-05:00","timezone":"UTC"})", 1616400,
       "2026-12-13T12:00:00+00:00", "2027-01-01T05:00:00+00:00"},
      {"to before from is negative", R"({"from":"2026-12-13T12:00:01Z","to":"2026-12-13T12:00:00Z"})", -1,
       "2026-12-13T12:00:01+00:00", "2026-12-13T12:00:00+00:00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome o = run(kSpan, c.args);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(yyjson_get_sint(o.at("/total_seconds")), c.total);
    EXPECT_EQ(o.text("/from/datetime"), c.from);
    EXPECT_EQ(o.text("/to/datetime"), c.to);
  }
  // From back to to is 3 days, 2 hours, 1 minute and 3 seconds, and every part carries the
  // negative sign, not just the largest one.
  const Outcome back = run(kSpan, R"({"from":"2026-12-13T12:00:00Z","to":"2026-12-10T09:58:57Z"})");
  EXPECT_EQ(yyjson_get_sint(back.at("/span/days")), -3);
  EXPECT_EQ(yyjson_get_sint(back.at("/span/hours")), -2);
  EXPECT_EQ(yyjson_get_sint(back.at("/span/minutes")), -1);
  EXPECT_EQ(yyjson_get_sint(back.at("/span/seconds")), -3);
  EXPECT_EQ(back.text("/description"), "to is 3 days, 2 hours, 1 minute and 3 seconds before from");
  // A count of one takes the singular unit name.
  EXPECT_EQ(run(kSpan, R"({"from":"2026-12-12T10:59:59Z","to":"2026-12-13T12:01:00Z"})").text("/description"),
            "to is 1 day, 1 hour, 1 minute and 1 second after from");
  // An answer before 2015 says which rules it used.
  EXPECT_EQ(run(kSpan, R"({"from":"2010-06-01","timezone":"Europe/Berlin"})").text("/from/note"),
            "before 2015: the zone's 2015 rules were used");
}

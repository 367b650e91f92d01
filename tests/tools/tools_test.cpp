// The call frame, the argument readers and the three tools, with the clock
// fixed through KD_TIME_NOW and the local zone fixed to UTC by the test's
// environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "text/buf.h"
#include "tools/envelope.h"
#include "expected_time.h"
#include "text/json_doc.h"
#include "tools/tool_table.h"

namespace {

// Runs a tool on JSON arguments ("" for none) and returns the API envelope.
std::string run(tool_id tool, const std::string &args, const char *now = "2025-01-15T12:00:00Z") {
  // The clock override is set on each call, so a test can pick its own now.
  setenv("KD_TIME_NOW", now, 1);
  // An empty argument string means no document at all, and the tool receives a null root rather
  // than an empty object.
  const json_doc_ptr doc(args.empty() ? nullptr : yyjson_read(args.data(), args.size(), 0));
  tool_record o;
  tool_call(tool_of(tool), doc ? yyjson_doc_get_root(doc.get()) : nullptr, &o);
  const heap_text text(tool_api_result(&o));
  return text.get();
}

// Strips the failure prefix and the closing quote and brace (2 bytes), so the message comes back
// still in its JSON-escaped form. A success comes back marked "(no error)" with the whole
// envelope.
std::string error_of(tool_id tool, const std::string &args, const char *now = "2025-01-15T12:00:00Z") {
  const std::string env = run(tool, args, now);
  const std::string head = "{\"ok\":false,\"error\":\"";
  if (env.rfind(head, 0) != 0) return "(no error) " + env;
  return env.substr(head.size(), env.size() - head.size() - 2);
}

}  // namespace

TEST(ToolFrame, RecordLifecycle) {
  tool_out o;
  tool_out_init(&o);
  // Freeing twice, and freeing null, must both be harmless.
  tool_free(&o);
  tool_free(&o);
  tool_free(nullptr);
  tool_err(&o, "first %d", 1);
  // Only the first error is kept; a later tool_err does not overwrite it.
  tool_err(&o, "second");
  EXPECT_STREQ(o.err, "first 1");
  EXPECT_EQ(o.failed, 1);
  tool_free(&o);
  EXPECT_EQ(o.err, nullptr);
  // Messages are capped at 767 bytes, so the 2000 x's are cut and " and more" is lost with them.
  tool_err(&o, "%s and more", std::string(2000, 'x').c_str());
  EXPECT_EQ(std::string(o.err), std::string(767, 'x'));
  tool_free(&o);
}

TEST(ToolFrame, LongMessagesAreCutBetweenCharacters) {
  tool_out o;
  tool_out_init(&o);
  // 766 bytes plus the two-byte é makes 768; cutting at 767 would split the é, so it is dropped
  // whole and 766 bytes remain.
  tool_err(&o, "%s\xc3\xa9", std::string(766, 'm').c_str());  // 768 bytes: the cut falls inside the last character
  ASSERT_NE(o.err, nullptr);
  EXPECT_EQ(std::string(o.err), std::string(766, 'm'));
  tool_free(&o);
  tool_out_init(&o);
  // 765 plus 2 is exactly 767 bytes, so the é fits and is kept.
  tool_err(&o, "%s\xc3\xa9", std::string(765, 'm').c_str());  // exactly 767
  EXPECT_EQ(std::string(o.err), std::string(765, 'm') + "\xc3\xa9");
  tool_free(&o);
}

TEST(IntArg, ValuesAndErrors) {
  struct Case {
    const char *args;
    int value;
    const char *error;  // null: none
  } cases[] = {
      {"{}", 0, nullptr},
      {"{\"n\":null}", 0, nullptr},
      {"{\"n\":\"\"}", 0, nullptr},
      {"{\"n\":7}", 7, nullptr},
      {"{\"n\":\"7\"}", 7, nullptr},
      {"{\"n\":\"+7\"}", 7, nullptr},
      {"{\"n\":\" 7\"}", 7, nullptr},
      {"{\"n\":10}", 10, nullptr},
      {"{\"n\":7,\"n\":99}", 7, nullptr},
      {"{\"n\":\"7 \"}", 0, "n must be an integer (whole number)"},
      {"{\"n\":\"7x\"}", 0, "n must be an integer (whole number)"},
      {"{\"n\":\"0x10\"}", 0, "n must be an integer (whole number)"},
      {"{\"n\":7.0}", 0, "n must be an integer (whole number)"},
      {"{\"n\":1e3}", 0, "n must be an integer (whole number)"},
      {"{\"n\":true}", 0, "n must be an integer (whole number)"},
      {"{\"n\":[]}", 0, "n must be an integer (whole number)"},
      {"{\"n\":{}}", 0, "n must be an integer (whole number)"},
      {"{\"n\":-1}", 0, "n must be between 0 and 10"},
      {"{\"n\":11}", 0, "n must be between 0 and 10"},
      {"{\"n\":18446744073709551615}", 0, "n must be between 0 and 10"},
      {"{\"n\":\"99999999999999999999999\"}", 0, "n must be between 0 and 10"},
  };
  // The lower bound is 0, as the messages show; the upper bound comes from maximum.
  const tool_arg n{.name = "n", .kind = tool_arg_kind::integer, .maximum = 10};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    const json_doc_ptr doc(yyjson_read(c.args, std::strlen(c.args), 0));
    ASSERT_TRUE(doc);
    tool_out o;
    tool_out_init(&o);
    EXPECT_EQ(int_arg(yyjson_doc_get_root(doc.get()), n, &o), c.value);
    if (c.error) {
      EXPECT_STREQ(o.err, c.error);
    } else {
      EXPECT_EQ(o.failed, 0);
    }
    tool_free(&o);
  }
  tool_out o;
  tool_out_init(&o);
  // Null arguments read as an absent value: 0 and no failure.
  EXPECT_EQ(int_arg(nullptr, n, &o), 0);
  EXPECT_EQ(o.failed, 0);
}

// Absent or null gives UTC, and the name is copied into key. Lookup is case-sensitive. A 200-byte
// name is cut to 96 bytes in the message.
TEST(ZoneArg, NamesAndErrors) {
  const std::string long_name(200, 'Z');
  struct Case {
    std::string args;
    const char *zone;   // expected zone name, or null
    std::string error;  // expected message when zone is null
  } cases[] = {
      {"{}", "UTC", ""},
      {"{\"timezone\":null}", "UTC", ""},
      {"{\"timezone\":\"Asia/Tokyo\"}", "Asia/Tokyo", ""},
      {"{\"timezone\":\"\"}", nullptr, "Invalid timezone: the name is empty"},
      {"{\"timezone\":\"UTC\\u0000x\"}", nullptr, "Invalid timezone: the name contains a NUL byte"},
      {"{\"timezone\":5}", nullptr, "timezone must be a string (an IANA timezone name)"},
      {"{\"timezone\":\"asia/tokyo\"}", nullptr, "Invalid timezone: No time zone found with key asia/tokyo"},
      {"{\"timezone\":\"" + long_name + "\"}", nullptr,
       "Invalid timezone: No time zone found with key " + std::string(96, 'Z')},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args);
    const json_doc_ptr doc(yyjson_read(c.args.data(), c.args.size(), 0));
    ASSERT_TRUE(doc);
    tool_out o;
    tool_out_init(&o);
    char key[TOOL_ZONE_KEY_SIZE];
    // args[0] of current_time is its timezone argument, which is where the error messages take
    // their name from.
    const tz_zone *zone = zone_arg(yyjson_doc_get_root(doc.get()), tool_of(tool_id::current_time).args[0], key, &o);
    if (c.zone) {
      EXPECT_STREQ(tz_zone_name(zone), c.zone);
      EXPECT_STREQ(key, c.zone);
    } else {
      EXPECT_EQ(zone, nullptr);
      EXPECT_EQ(o.err, c.error);
    }
    tool_free(&o);
  }
}

TEST(ToolFind, ExactNamesOnly) {
  for (const char *name : {"get_current_time ", "Get_current_time", "nope", ""}) EXPECT_EQ(tool_find(name), nullptr) << name;
  // The view carries its length, so a trailing NUL makes the name 13 bytes long and it must not
  // match the 12-byte tool name.
  EXPECT_EQ(tool_find(std::string_view("get_time_ago\0", 13)), nullptr);
  // Each table entry must be found at its own address, not just at an equal copy.
  for (const tool_def &tool : TOOLS) EXPECT_EQ(tool_find(tool.name), &tool);
  EXPECT_EQ(tool_find("get_time_ago"), &tool_of(tool_id::time_ago));
}

TEST(GetCurrentTime, Answers) {
  EXPECT_EQ(run(tool_id::current_time, "", "2025-06-01T12:00:00Z"),
            "{\"ok\":true," + reading_members({"UTC", "2025-06-01T12:00:00+00:00", "Sunday", false, "+00:00", "UTC"}) + "}");
  // Kathmandu is at +05:45 all year, and its abbreviation is written as the offset digits.
  EXPECT_EQ(run(tool_id::current_time, "{\"timezone\":\"Asia/Kathmandu\"}", "2025-06-01T12:00:00Z"),
            "{\"ok\":true," +
                reading_members({"Asia/Kathmandu", "2025-06-01T17:45:00+05:45", "Sunday", false, "+05:45", "+0545"}) + "}");
  EXPECT_EQ(error_of(tool_id::current_time, "{\"timezone\":\"Mars/Olympus\"}"),
            "Invalid timezone: No time zone found with key Mars/Olympus");
}

TEST(GetTimeAgo, IntervalsBoundsAndOrderOfChecks) {
  EXPECT_EQ(run(tool_id::time_ago, "{\"timezone\":\"UTC\",\"days_ago\":1}", "2025-01-01T00:00:00Z"),
            "{\"ok\":true," +
                reading_members({"UTC", "2024-12-31T00:00:00+00:00", "Tuesday", false, "+00:00", "UTC"}) + "}");
  // The string "2" is read as the integer 2, two days before 2025-01-03.
  EXPECT_NE(run(tool_id::time_ago, "{\"days_ago\":\"2\"}", "2025-01-03T00:00:00Z").find("2025-01-01T00:00:00"),
            std::string::npos);
  // All four maxima together reach about 12,000 years back, far enough that the year is written
  // negative.
  EXPECT_NE(run(tool_id::time_ago, "{\"days_ago\":365000,\"hours_ago\":100000000,\"minutes_ago\":100000000,"
                                   "\"seconds_ago\":100000000}").find("\"datetime\":\"-"),
            std::string::npos);
  struct Case {
    const char *args;
    const char *error;
  } cases[] = {
      {"{\"days_ago\":365001}", "days_ago must be between 0 and 365000"},
      {"{\"seconds_ago\":100000001}", "seconds_ago must be between 0 and 100000000"},
      {"{\"hours_ago\":true}", "hours_ago must be an integer (whole number)"},
      {"{\"days_ago\":2.0}", "days_ago must be an integer (whole number)"},
      {"{\"timezone\":\"Nowhere\",\"days_ago\":-1}", "Invalid timezone: No time zone found with key Nowhere"},
      {"{\"minutes_ago\":-1,\"hours_ago\":-1}", "hours_ago must be between 0 and 100000000"},
  };
  for (const auto &c : cases) EXPECT_EQ(error_of(tool_id::time_ago, c.args), c.error) << c.args;
}

TEST(ConvertTime, OrdinaryRepeatedAndSkipped) {
  // 09:00 EST (-05:00) is 14:00Z, which is 19:30 in Kolkata (+05:30), a difference of +10.5h. A
  // reading that happens only once gives later_occurrence as null.
  EXPECT_EQ(run(tool_id::conversion,
                "{\"time\":\"09:00\",\"source_timezone\":\"America/New_York\",\"target_timezone\":\"Asia/Kolkata\"}",
                "2025-01-15T12:00:00Z"),
            "{\"ok\":true,\"source\":" +
                reading_json({"America/New_York", "2025-01-15T09:00:00-05:00", "Wednesday", false, "-05:00", "EST"}) +
                ",\"target\":" +
                reading_json({"Asia/Kolkata", "2025-01-15T19:30:00+05:30", "Wednesday", false, "+05:30", "IST"}) +
                ",\"time_difference\":\"+10.5h\",\"later_occurrence\":null}");

  // On 2025-10-26 Berlin's clocks go back, so 02:30 happens first at +02:00 and then at +01:00.
  const std::string repeated = run(
      tool_id::conversion, "{\"time\":\"02:30\",\"source_timezone\":\"Europe/Berlin\",\"target_timezone\":\"UTC\"}",
      "2025-10-26T00:00:00Z");
  EXPECT_NE(repeated.find("\"later_occurrence\":{\"note\":\"02:30 occurs twice in Europe/Berlin on 2025-10-26 "
                          "because a clock change repeats it: first at 2025-10-26T02:30:00+02:00, then at "
                          "2025-10-26T02:30:00+01:00. source and target are the first occurrence; this is the "
                          "second.\",\"source\":{\"timezone\":\"Europe/Berlin\",\"datetime\":\"2025-10-26T02:30:00+01:00\""),
            std::string::npos)
      << repeated;
  // The difference is taken from the first occurrence: UTC (0) minus +02:00.
  EXPECT_NE(repeated.find("\"time_difference\":\"-2.0h\""), std::string::npos);
  // The second occurrence's target is 01:30Z, an hour after the first one.
  EXPECT_NE(repeated.find("\"datetime\":\"2025-10-26T01:30:00+00:00\""), std::string::npos);

  // Berlin springs forward on 2025-03-30, so 02:30 does not exist that day and is refused rather
  // than shifted.
  EXPECT_EQ(error_of(tool_id::conversion, "{\"time\":\"02:30\",\"source_timezone\":\"Europe/Berlin\"}",
                     "2025-03-30T00:30:00Z"),
            "Invalid time: 02:30 does not exist in Europe/Berlin on 2025-03-30 (skipped by a clock change)");
}

TEST(ConvertTime, DatesAndDefaults) {
  // Tokyo is already on the 16th while UTC is on the 15th.
  EXPECT_NE(run(tool_id::conversion, "{\"time\":\"08:00\",\"source_timezone\":\"Asia/Tokyo\"}",
                "2025-01-15T23:30:00Z").find("\"datetime\":\"2025-01-16T08:00:00+09:00\""),
            std::string::npos);
  // The same zone on both sides still gives a signed "+0.0h".
  const std::string same = run(tool_id::conversion,
                               "{\"time\":\"10:15\",\"source_timezone\":\"Asia/Tokyo\",\"target_timezone\":\"Asia/Tokyo\"}");
  EXPECT_NE(same.find("\"time_difference\":\"+0.0h\""), std::string::npos);
  // With neither zone given, both default to UTC.
  EXPECT_NE(run(tool_id::conversion, "{\"time\":\"10:15\"}").find("\"timezone\":\"UTC\""), std::string::npos);
}

// This tool takes only two-digit HH:MM. A null or non-string time counts as missing. The time is
// checked before source_timezone, and source_timezone before target_timezone's type.
TEST(ConvertTime, RefusalsInOrder) {
  struct Case {
    const char *args;
    const char *error;
  } cases[] = {
      {"", "Missing required argument: time"},
      {"{\"time\":null}", "Missing required argument: time"},
      {"{\"time\":930}", "Missing required argument: time"},
      {"{\"time\":\"24:00\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"9:30\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"09:60\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"09:30:00\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"0930\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\" 09:30\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"09\\u00003\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"xx\",\"source_timezone\":\"Nowhere\"}", "Invalid time format. Expected HH:MM [24-hour format]"},
      {"{\"time\":\"09:30\",\"source_timezone\":\"Nowhere\",\"target_timezone\":5}",
       "Invalid timezone: No time zone found with key Nowhere"},
      {"{\"time\":\"09:30\",\"target_timezone\":5}", "target_timezone must be a string (an IANA timezone name)"},
  };
  for (const auto &c : cases) EXPECT_EQ(error_of(tool_id::conversion, c.args), c.error) << c.args;
}

// Answers that only current tz data gives: civil-time changes in force in
// late 2026 (Alberta and the Northwest Territories at -06, Manitoba at -05,
// Morocco at +00, Cuba on -04 through the winter), asked through both front
// ends at a fixed instant. Stale or mis-built tables fail here.
#include <gtest/gtest.h>

#include "run_process.h"

namespace {

// One expected answer: the zone to ask for, the instant the program is given as its clock, and the
// reply fields already in the text form the JSON carries.
struct Reading {
  const char *zone, *now, *datetime, *weekday;
  bool dst;
  const char *offset, *abbr;
};

// Each datetime is the instant moved by its offset: Edmonton at 12:00Z with -06:00 reads 06:00.
// Dublin is asked twice so that both its winter GMT and its summer IST are checked.
const Reading kReadings[] = {
    {"America/Edmonton", "2026-12-12T12:00:00Z", "2026-12-12T06:00:00-06:00", "Saturday", false, "-06:00", "CST"},
    {"America/Winnipeg", "2026-12-12T12:00:00Z", "2026-12-12T07:00:00-05:00", "Saturday", false, "-05:00", "EST"},
    {"America/Havana", "2026-12-12T12:00:00Z", "2026-12-12T08:00:00-04:00", "Saturday", true, "-04:00", "CDT"},
    {"Africa/Casablanca", "2026-12-12T12:00:00Z", "2026-12-12T12:00:00+00:00", "Saturday", false, "+00:00", "+00"},
    {"America/Inuvik", "2026-12-12T12:00:00Z", "2026-12-12T06:00:00-06:00", "Saturday", false, "-06:00", "CST"},
    {"Europe/Dublin", "2026-12-12T12:00:00Z", "2026-12-12T12:00:00+00:00", "Saturday", false, "+00:00", "GMT"},
    {"Europe/Dublin", "2026-07-12T12:00:00Z", "2026-07-12T13:00:00+01:00", "Sunday", true, "+01:00", "IST"},
};

// Builds the fields both front ends must return, in the order the program writes them and without
// braces, so each test can wrap them in its own envelope.
std::string reading_json(const Reading &r) {
  return std::string("\"timezone\":\"") + r.zone + "\",\"datetime\":\"" + r.datetime +
         "\",\"day_of_week\":\"" + r.weekday + "\",\"is_dst\":" + (r.dst ? "true" : "false") +
         ",\"utc_offset\":\"" + r.offset + "\",\"abbreviation\":\"" + r.abbr + "\"";
}

}  // namespace

TEST(CurrentData, ThroughTheCgiApi) {
  for (const Reading &r : kReadings) {
    SCOPED_TRACE(std::string(r.zone) + " at " + r.now);
    // TZ=UTC keeps the host's zone out of the answer and KD_TIME_NOW pins the clock. The request
    // arrives only through the CGI environment variables.
    const ProcessResult p = run_process(
        plugin_time_exe(), {},
        {{"TZ", "UTC"}, {"KD_TIME_NOW", r.now}, {"REQUEST_METHOD", "GET"},
         {"QUERY_STRING", std::string("action=current&timezone=") + r.zone}});
    const std::string body = "{\"ok\":true," + reading_json(r) + "}\n";
    // Only the tail of the output is compared, so anything printed before the body goes unchecked.
    // The size check keeps substr from starting before the output.
    ASSERT_GE(p.out.size(), body.size());
    EXPECT_EQ(p.out.substr(p.out.size() - body.size()), body);
  }
}

TEST(CurrentData, ThroughMcp) {
  for (const Reading &r : kReadings) {
    SCOPED_TRACE(std::string(r.zone) + " at " + r.now);
    const std::string call =
        std::string("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":"
                    "\"get_current_time\",\"arguments\":{\"timezone\":\"") +
        r.zone + "\"}}}\n";
    // The request goes in on standard input as one JSON-RPC line. Only the structuredContent
    // object is searched for, wherever it lies in the output.
    const ProcessResult p = run_process(plugin_time_exe(), {"--mcp"}, {{"TZ", "UTC"}, {"KD_TIME_NOW", r.now}}, call);
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.out.find("\"structuredContent\":{" + reading_json(r) + "}"), std::string::npos) << p.out;
  }
}

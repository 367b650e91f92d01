// Local-zone resolution, fed with host settings as a platform would report them.
#include <gtest/gtest.h>

#include <cstring>

#include "tz.h"
#include "tz_local.h"

namespace {

// Noon UTC of the given date, a moment well inside that day.
int64_t at(int y, int mo, int d) { return tz_days_from_civil(y, mo, d) * 86400 + 12 * 3600; }

// Windows bias is in minutes with UTC = local + bias, so an offset of 3600 s east becomes bias
// -60. snprintf cuts each name to its field's size.
tz_host_setting host(const char *iana, const char *win_id, const char *win_std, int offset_east,
                     int daylight, int64_t now) {
  tz_host_setting h;
  std::snprintf(h.iana, sizeof h.iana, "%s", iana);
  std::snprintf(h.win_id, sizeof h.win_id, "%s", win_id);
  std::snprintf(h.win_std, sizeof h.win_std, "%s", win_std);
  h.bias = -offset_east / 60;
  h.daylight = daylight;
  h.now = now;
  return h;
}

}  // namespace

// The cases fix the order of sources. TZ is used only when it is an exact table name, with an
// optional leading colon. Then come the host IANA name, the Windows id, then the Windows standard
// name. After that, the first zone in table order whose offset at now matches, and finally "UTC".
TEST(TzLocalPick, SourcesInOrder) {
  const int64_t january = at(2025, 1, 15), july = at(2025, 7, 15);
  const tz_host_setting berlin_win = host("", "W. Europe Standard Time", "", 3600, 0, january);
  struct Case {
    const char *label;
    const char *tz_env;
    tz_host_setting host;
    const char *want;
  } cases[] = {
      {"TZ names a zone", "Europe/Berlin", host("", "", "", 0, 0, january), "Europe/Berlin"},
      {"TZ with a colon", ":Europe/Berlin", host("", "", "", 0, 0, january), "Europe/Berlin"},
      {"TZ EST5EDT is a name of the table", "EST5EDT", berlin_win, "EST5EDT"},
      {"TZ in lower case is ignored", "europe/berlin", berlin_win, "Europe/Berlin"},
      {"lone colon is ignored", ":", berlin_win, "Europe/Berlin"},
      {"empty TZ is ignored", "", berlin_win, "Europe/Berlin"},
      {"a POSIX rule is not a name", "EST5EDT,M3.2.0,M11.1.0", berlin_win, "Europe/Berlin"},
      {"host IANA name", nullptr, host("Asia/Tokyo", "W. Europe Standard Time", "", 0, 0, january), "Asia/Tokyo"},
      {"unknown host IANA name falls through", nullptr, host("Mars/Base", "Tokyo Standard Time", "", 0, 0, january), "Asia/Tokyo"},
      {"Windows id as the map spells it", nullptr, host("", "India Standard Time", "", 0, 0, january), "Asia/Calcutta"},
      {"Windows standard name", nullptr, host("", "Nowhere", "Eastern Standard Time", 0, 0, january), "America/New_York"},
      {"offset +05:45", nullptr, host("", "", "", 20700, 0, january), "Asia/Kathmandu"},
      {"offset +05:30", nullptr, host("", "", "", 19800, 0, january), "Asia/Calcutta"},
      {"offset 0", nullptr, host("", "", "", 0, 0, january), "Africa/Abidjan"},
      {"offset +01:00", nullptr, host("", "", "", 3600, 0, january), "Africa/Algiers"},
      {"offset +02:00 with DST in July", nullptr, host("", "", "", 7200, 1, july), "Africa/Ceuta"},
      {"offset no zone has", nullptr, host("", "", "", 600, 0, january), "UTC"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    char out[128] = "";
    // out has 128 bytes, enough for any table name, since names are at most 32 bytes.
    tz_local_pick(c.tz_env, &c.host, out);
    EXPECT_STREQ(out, c.want);
  }
}

TEST(TzLocalPick, WindowsBiasFields) {
  // UTC = local + bias: Berlin in summer has Bias -60, DaylightBias -60.
  tz_host_setting h = host("", "", "", 0, 1, at(2025, 7, 15));
  h.bias = -60;
  h.standard_bias = 0;
  h.daylight_bias = -60;
  char out[128];
  tz_local_pick(nullptr, &h, out);
  EXPECT_STREQ(out, "Africa/Ceuta");
}

TEST(TzLocalName, ResolvedOnceAndNeverNull) {
  const char *first = tz_local_name();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(tz_find(first), nullptr);  // a name of the table, "UTC" included
  // The name is resolved once and cached: a second call returns the same pointer.
  EXPECT_EQ(tz_local_name(), first);
}

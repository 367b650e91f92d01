// Local-zone resolution, fed with host settings as a platform would report them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tz/tz.h"
#include "tz/internal/tz_local.h"

namespace {

// The host a test hands to tz_local_pick, and how often it was asked for.
tz_host_setting g_host;
// Counts the calls to read_test_host, so a test can see whether tz_local_pick consulted the host
// at all.
int g_host_reads = 0;
// Passed to tz_local_pick as its host reader: it copies g_host into the result and counts the
// call.
void read_test_host(tz_host_setting *out) {
  ++g_host_reads;
  *out = g_host;
}

// g_host must be set before the call because read_test_host reads it. The buffer starts empty, so
// a pick that writes nothing returns "".
std::string pick(const char *tz_env, const tz_host_setting &h) {
  g_host = h;
  char out[128] = "";
  tz_local_pick(tz_env, read_test_host, out);
  return out;
}

// Noon UTC on the given day, clear of changes made near midnight.
int64_t at(int y, int mo, int d) { return tz_days_from_civil(y, mo, d) * 86400 + 12 * 3600; }

tz_host_setting host(const char *iana, const char *win_id, const char *win_std, int offset_east,
                     int daylight, int64_t now) {
  tz_host_setting h;
  std::snprintf(h.iana, sizeof h.iana, "%s", iana);
  std::snprintf(h.win_id, sizeof h.win_id, "%s", win_id);
  std::snprintf(h.win_std, sizeof h.win_std, "%s", win_std);
  // bias is held in minutes with UTC = local + bias, so it is the east offset negated. For
  // example, +05:30 (19800 s) gives -330.
  h.bias = -offset_east / 60;
  h.daylight = daylight;
  h.now = now;
  return h;
}

}  // namespace

// A TZ value decides only when, after one optional leading colon, it is exactly a zone name.
// Otherwise the host's IANA name, Windows id, Windows standard name and finally the offset with
// its DST flag at now are tried, and UTC is used when nothing matches.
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
    EXPECT_EQ(pick(c.tz_env, c.host), c.want);
  }
}

// A TZ that names a zone settles the pick with no host read. Unset, unknown or lone-colon values
// each cost exactly one read.
TEST(TzLocalPick, AsksTheHostOnlyWhenTzDoesNotDecide) {
  const tz_host_setting tokyo = host("Asia/Tokyo", "", "", 0, 0, at(2025, 1, 15));
  struct Case {
    const char *tz_env;
    int reads;
  } cases[] = {{"Europe/Berlin", 0}, {":UTC", 0}, {nullptr, 1}, {"Mars/Base", 1}, {":", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tz_env ? c.tz_env : "(unset)");
    g_host_reads = 0;
    pick(c.tz_env, tokyo);
    EXPECT_EQ(g_host_reads, c.reads);
  }
}

TEST(TzLocalPick, WindowsBiasFields) {
  // UTC = local + bias: Berlin in summer has Bias -60, DaylightBias -60.
  tz_host_setting h = host("", "", "", 0, 1, at(2025, 7, 15));
  // With daylight set, the picker combines bias and daylight_bias (-60 + -60 = -120 minutes),
  // which is +02:00 in daylight time. That gives the same zone as the +02:00 summer case above.
  h.bias = -60;
  h.standard_bias = 0;
  h.daylight_bias = -60;
  EXPECT_EQ(pick(nullptr, h), "Africa/Ceuta");
}

TEST(TzHostRead, LinuxSourcesBelowARoot) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and the first remove_all clears anything a crashed
  // run left behind.
  const fs::path root = fs::temp_directory_path() / ("plugin_time_host_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "etc");
  struct Case {
    const char *label;
    const char *link_target;  // /etc/localtime, or null for none
    const char *etc_timezone; // contents, or null for no file
    const char *want;
  } cases[] = {
      {"the link names the zone", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Paris\n", "Asia/Tokyo"},
      {"a relative link", "../usr/share/zoneinfo/America/New_York", nullptr, "America/New_York"},
      {"a link outside zoneinfo falls back to /etc/timezone", "/opt/zones/Tokyo", "Europe/Paris  \n", "Europe/Paris"},
      {"no link", nullptr, "America/Sao_Paulo\n", "America/Sao_Paulo"},
      {"neither", nullptr, nullptr, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // Both files are removed before each case, so a link or file from one case cannot answer the
    // next.
    fs::remove(root / "etc/localtime");
    fs::remove(root / "etc/timezone");
    if (c.link_target) fs::create_symlink(c.link_target, root / "etc/localtime");
    if (c.etc_timezone) std::ofstream(root / "etc/timezone") << c.etc_timezone;
    tz_host_setting h;
    // Reads below root rather than /. A link counts only when it points into a zoneinfo tree;
    // otherwise /etc/timezone is read, with trailing spaces and newline dropped.
    tz_host_read_below(root.c_str(), &h);
    EXPECT_STREQ(h.iana, c.want);
    // now comes from the real clock and is only checked to be a plausible Unix time.
    EXPECT_GT(h.now, 1700000000);
  }
  fs::remove_all(root);
}

TEST(TzLocalName, ResolvedOnceFromTz) {
  // CTest runs the unit tests with TZ=UTC; a later TZ changes nothing.
  const char *first = tz_local_name();
  // The first call resolves from TZ, which the test runner sets to UTC, and keeps the result.
  EXPECT_STREQ(first, "UTC");
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(tz_local_name(), first);
  EXPECT_STREQ(tz_local_name(), "UTC");
  setenv("TZ", "UTC", 1);
}

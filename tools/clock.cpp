// The current instant, with KD_TIME_NOW to fix it for tests and
// reproducible runs. A malformed value is never reported: the system clock
// silently takes its place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tools/clock.h"
#include "tz/tz.h"

bool time_parse_now(const char *text, int64_t *out) {
  if (!text || !*text) return false;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, pos = -1;
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &pos) != 6 || pos < 0)
    return false;
  // A trailing offset is accepted but never applied: the fields are UTC.
  const char end = text[pos];
  if (end != 'Z' && end != 'z' && end != '+' && end != '-' && end != '\0') return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 60)
    return false;
  *out = tz_days_from_civil(y, mo, d) * TZ_SECONDS_PER_DAY + h * TZ_SECONDS_PER_HOUR + mi * TZ_SECONDS_PER_MINUTE + s;
  return true;
}

namespace {

// The last KD_TIME_NOW text read and what it gave: a server answering many
// calls reads the same text each time, and parses it once.
char g_now_text[64];
bool g_now_valid = false;
int64_t g_now_value = 0;

bool fixed_now(const char *text, int64_t *out) {
  if (!text) return false;
  if (std::strlen(text) >= sizeof g_now_text) return time_parse_now(text, out);
  if (std::strcmp(text, g_now_text) != 0) {  // "" starts out read, as invalid
    std::strcpy(g_now_text, text);
    g_now_valid = time_parse_now(text, &g_now_value);
  }
  if (g_now_valid) *out = g_now_value;
  return g_now_valid;
}

}  // namespace

int64_t time_now_utc() {
  int64_t fixed = 0;
  if (fixed_now(std::getenv("KD_TIME_NOW"), &fixed)) return fixed;
#ifdef _WIN32
  return static_cast<int64_t>(_time64(nullptr));
#else
  return static_cast<int64_t>(std::time(nullptr));
#endif
}

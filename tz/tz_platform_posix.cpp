// The host's zone setting on POSIX systems: the IANA name from the
// /etc/localtime link (the part below a "zoneinfo" folder) or /etc/timezone,
// and the current offset and DST flag from the C library. Windows ids stay
// empty. A Windows build supplies its own tz_host_read instead.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "tz/internal/tz_platform.h"

namespace {

// root + tail as one path; false when it does not fit.
bool path_below(const char *root, const char *tail, char (&path)[4096]) {
  const int n = std::snprintf(path, sizeof path, "%s%s", root, tail);
  return n >= 0 && static_cast<size_t>(n) < sizeof path;
}

void iana_from_localtime_link(const char *root, char out[TZ_NAME_SIZE]) {
  char path[4096], target[512];
  if (!path_below(root, "/etc/localtime", path)) return;
  const ssize_t n = readlink(path, target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\0';
  const char *at = std::strstr(target, "zoneinfo/");
  if (at) std::snprintf(out, TZ_NAME_SIZE, "%s", at + std::strlen("zoneinfo/"));
}

void iana_from_etc_timezone(const char *root, char out[TZ_NAME_SIZE]) {
  char path[4096];
  if (!path_below(root, "/etc/timezone", path)) return;
  FILE *f = std::fopen(path, "r");
  if (!f) return;
  if (std::fgets(out, TZ_NAME_SIZE, f)) out[std::strcspn(out, " \t\r\n")] = '\0';
  else out[0] = '\0';
  std::fclose(f);
}

}  // namespace

void tz_host_read(tz_host_setting *out) { tz_host_read_below("", out); }

void tz_host_read_below(const char *root, tz_host_setting *out) {
  *out = tz_host_setting{};
  out->now = static_cast<int64_t>(std::time(nullptr));
  iana_from_localtime_link(root, out->iana);
  if (!out->iana[0]) iana_from_etc_timezone(root, out->iana);
  const time_t now = static_cast<time_t>(out->now);
  struct tm local {};
  if (localtime_r(&now, &local)) {
    out->bias = static_cast<int>(-local.tm_gmtoff / TZ_SECONDS_PER_MINUTE);
    out->daylight = local.tm_isdst > 0 ? 1 : 0;
  }
}

// The host's zone setting on POSIX systems: the IANA name from the
// /etc/localtime link (the part below a "zoneinfo" folder) or /etc/timezone,
// and the current offset and DST flag from the C library. Windows ids stay
// empty. A Windows build supplies its own tz_host_read instead.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "tz_platform.h"

namespace {

void iana_from_localtime_link(const std::string &root, char out[128]) {
  char target[512];
  const ssize_t n = readlink((root + "/etc/localtime").c_str(), target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\0';
  const char *at = std::strstr(target, "zoneinfo/");
  if (at) std::snprintf(out, 128, "%s", at + std::strlen("zoneinfo/"));
}

void iana_from_etc_timezone(const std::string &root, char out[128]) {
  FILE *f = std::fopen((root + "/etc/timezone").c_str(), "r");
  if (!f) return;
  if (std::fgets(out, 128, f)) out[std::strcspn(out, " \t\r\n")] = '\0';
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
    out->bias = static_cast<int>(-local.tm_gmtoff / 60);
    out->daylight = local.tm_isdst > 0 ? 1 : 0;
  }
}

// The seam between the local-zone logic and the host: one call reports the
// host's time-zone setting as plain values, so the logic above it runs and is
// tested the same on every platform, and each platform supplies only this.
#pragma once

#include <cstdint>

#include "tz/tz.h"

struct tz_host_setting {
  int64_t now = 0;        // the current instant
  char iana[TZ_NAME_SIZE] = "";    // the host's IANA zone name where it has one (Linux), else ""
  char win_id[TZ_NAME_SIZE] = "";  // Windows time-zone id (TimeZoneKeyName) as UTF-8, else ""
  char win_std[TZ_NAME_SIZE] = ""; // Windows standard-time name as UTF-8, else ""
  // UTC = local time + bias (minutes), as Windows reports it; on other
  // platforms bias carries the whole current offset and the extras are 0.
  int bias = 0;
  int standard_bias = 0;
  int daylight_bias = 0;
  int daylight = 0;       // 1 when daylight-saving time is in force now
};

// Reads the host's setting. Where the host cannot tell, fields stay empty or 0.
void tz_host_read(tz_host_setting *out);

#ifndef _WIN32
// The same with the host's /etc read below root ("" for the real one), so
// that a test can give it a file tree of its own.
void tz_host_read_below(const char *root, tz_host_setting *out);
#endif

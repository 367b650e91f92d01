// The host's zone setting on Windows: GetDynamicTimeZoneInformation, with
// the key name and the standard name turned into UTF-8 for the Windows-id
// map, and the bias fields for the offset match.
#include <windows.h>

#include <ctime>

#include "tz/internal/tz_platform.h"

namespace {

// A failed conversion leaves the text empty, which finds nothing.
void to_utf8(const wchar_t *text, char out[TZ_NAME_SIZE]) {
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, TZ_NAME_SIZE, nullptr, nullptr) <= 0) out[0] = '\0';
}

}  // namespace

void tz_host_read(tz_host_setting *out) {
  *out = tz_host_setting{};
  out->now = static_cast<int64_t>(_time64(nullptr));
  DYNAMIC_TIME_ZONE_INFORMATION info{};
  const DWORD id = GetDynamicTimeZoneInformation(&info);
  out->daylight = id == TIME_ZONE_ID_DAYLIGHT ? 1 : 0;  // anything else, failure included: standard
  to_utf8(info.TimeZoneKeyName, out->win_id);
  to_utf8(info.StandardName, out->win_std);
  out->bias = static_cast<int>(info.Bias);
  out->standard_bias = static_cast<int>(info.StandardBias);
  out->daylight_bias = static_cast<int>(info.DaylightBias);
}

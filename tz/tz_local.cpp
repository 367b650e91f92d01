// Local-zone detection: the TZ variable when it names a zone of the table,
// else what the host reports (its IANA name, its Windows ids, its current
// offset), else "UTC". Resolved once per process; the result is always a name
// of the table or "UTC", whatever the host says.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tz/tz.h"
#include "tz/internal/tz_local.h"

namespace {

int g_local_done = 0;
char g_local_name[TZ_NAME_SIZE];

void copy_name(char out[TZ_NAME_SIZE], const char *name) { std::snprintf(out, TZ_NAME_SIZE, "%s", name); }

bool take(const tz_zone *zone, char out[TZ_NAME_SIZE]) {
  if (!zone) return false;
  copy_name(out, tz_zone_name(zone));
  return true;
}

// TZ is only ever a zone name, never a rule: "EST5EDT" is a name of the
// table, "EST5EDT,M3.2.0,M11.1.0" is not. One leading ':' is stepped over,
// unless nothing follows it.
bool from_tz_env(const char *tz_env, char out[TZ_NAME_SIZE]) {
  if (!tz_env || !*tz_env || (tz_env[0] == ':' && !tz_env[1])) return false;
  return take(tz_find(tz_env[0] == ':' ? tz_env + 1 : tz_env), out);
}

}  // namespace

int tz_local_from_host(const tz_host_setting *host, char out[TZ_NAME_SIZE]) {
  if (take(tz_find(host->iana), out)) return 1;
  if (take(tz_find_windows(host->win_id), out)) return 1;
  if (take(tz_find_windows(host->win_std), out)) return 1;

  const int extra = host->daylight ? host->daylight_bias : host->standard_bias;
  const int target = -(host->bias + extra) * TZ_SECONDS_PER_MINUTE;
  const char *plain = nullptr;  // first match without '/', such as "EST" or "UTC"
  const int n = tz_count();
  for (int i = 0; i < n; ++i) {
    const tz_zone *zone = tz_find(tz_name_at(i));
    int dst = 0;
    char abbr[24];
    if (tz_offset(zone, host->now, &dst, abbr, sizeof abbr) != target || dst != host->daylight)
      continue;
    if (std::strchr(zone->name, '/')) {
      copy_name(out, zone->name);
      return 1;
    }
    if (!plain) plain = zone->name;
  }
  if (!plain) return 0;
  copy_name(out, plain);
  return 1;
}

void tz_local_pick(const char *tz_env, tz_host_reader read_host, char out[TZ_NAME_SIZE]) {
  if (from_tz_env(tz_env, out)) return;
  tz_host_setting host;
  read_host(&host);
  if (!tz_local_from_host(&host, out)) copy_name(out, "UTC");
}

const char *tz_local_name() {
  if (g_local_done) return g_local_name;
  g_local_done = 1;  // first, so that sources that fail are not asked again
  tz_local_pick(std::getenv("TZ"), tz_host_read, g_local_name);
  return g_local_name;
}

// The zone directory: one run-time entry per compiled row, filled on first use
// into static storage and kept for the life of the process, so that callers
// hold stable handles and no lookup can fail for want of memory.
// Lookups are exact (strcmp order, binary search) after a screening that
// refuses path-like and control-laden names before any comparison.
#include <cstdlib>
#include <cstring>

#include "tz/tz.h"
#include "tz/internal/tz_tables.h"

namespace {

tz_zone g_zones[TZ_ZONE_CAPACITY];
int g_nzones = 0;

// Fills the directory once; tables over the capacity (which the generator
// refuses) leave it empty.
bool zones_build() {
  if (g_nzones) return true;
  if (TZ_ZONE_COUNT > TZ_ZONE_CAPACITY) return false;
  for (int i = 0; i < TZ_ZONE_COUNT; ++i) {
    g_zones[i].name = TZ_NAME_POOL + TZ_ZONES[i].name_pos;
    g_zones[i].rec = &TZ_ZONES[i];
  }
  g_nzones = TZ_ZONE_COUNT;
  return true;
}

// No zone name has any of these features; refusing them early keeps path
// tricks and control bytes away from every comparison.
bool screened_out(const char *name) {
  if (!name || !*name) return true;
  if (std::strstr(name, "..")) return true;
  if (std::strpbrk(name, "\\\n\r%")) return true;
  if (name[0] == '.' || name[0] == '/' || name[0] == ' ') return true;
  return strnlen(name, TZ_NAME_MAX + 1) > TZ_NAME_MAX;
}

}  // namespace

int tz_count() { return zones_build() ? g_nzones : 0; }

const char *tz_name_at(int index) {
  if (!zones_build() || index < 0 || index >= g_nzones) return nullptr;
  return g_zones[index].name;
}

const char *tz_zone_name(const tz_zone *zone) { return zone ? zone->name : nullptr; }

const tz_zone *tz_find(const char *name) {
  if (screened_out(name) || !zones_build()) return nullptr;
  int lo = 0, hi = g_nzones - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(name, g_zones[mid].name);
    if (c == 0) return &g_zones[mid];
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

const tz_zone *tz_find_windows(const char *id) {
  if (!id || !*id || !zones_build()) return nullptr;
  for (int i = 0; i < TZ_WIN_COUNT; ++i)
    if (std::strcmp(id, TZ_WIN_POOL + TZ_WIN_ZONES[i].win_pos) == 0)
      return tz_find(TZ_NAME_POOL + TZ_WIN_ZONES[i].zone_pos);
  return nullptr;
}

// Placeholder resolver: exact names only.
#include "names/zone_names.h"

#include <string>

zone_resolution zone_resolve(std::string_view asked) {
  zone_resolution r;
  if (asked.size() > TZ_NAME_MAX) return r;
  const std::string name(asked);
  if (const tz_zone *zone = tz_find(name.c_str())) {
    r.kind = zone_name_kind::exact;
    r.zone = zone;
    r.zone_name = tz_zone_name(zone);
  }
  return r;
}

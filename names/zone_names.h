// Zone names as people and models write them, resolved to zones.
#pragma once

#include <string_view>

#include "tz/tz.h"

enum class zone_name_kind { exact, unique, fixed_offset, ambiguous, unknown };

struct zone_resolution {
  zone_name_kind kind = zone_name_kind::unknown;
  const tz_zone *zone = nullptr;     // exact and unique
  const char *zone_name = nullptr;   // the zone answered with (exact: the name as given)
  const char *matched_by = nullptr;  // unique: "letter case", "Windows id", "city", "abbreviation"
  int offset_seconds = 0;            // fixed_offset: east of UTC
  const char *candidates[8] = {};    // ambiguous: most likely first
  int candidate_count = 0;
  bool more_candidates = false;
  const char *suggestions[3] = {};   // unknown: the closest names
  int suggestion_count = 0;
};

zone_resolution zone_resolve(std::string_view asked);

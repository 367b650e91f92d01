// A zone argument as people write it (2026-07-28 era): resolved through the
// names resolver, and held as the zone it names or as a fixed UTC offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/tool_frame.h"

struct zone_ref {
  const tz_zone *zone = nullptr;    // null for a fixed offset
  int fixed_offset = 0;             // seconds east of UTC, when zone is null
  // Filled by people_zone_arg (left unset before: these are written on every call).
  char name[TZ_NAME_SIZE];          // the zone answered with ("UTC+05:30" for a fixed offset)
  char asked[TZ_NAME_SIZE];         // what was asked, cut between characters; empty for the default
  const char *matched_by = nullptr; // how the name was matched; null when exactly
};

// The offset at t (seconds east), whether summer time is in force, and the
// abbreviation ("+0530" for a fixed offset).
int zone_ref_offset(const zone_ref &ref, int64_t t, int *is_dst, char *abbr, size_t abbr_size);

// The zone argument arg (absent or null: the local zone). False after
// recording an error that tells the caller what to send: the candidates of
// an ambiguous name with their offsets at now, or the closest names and how
// to write one.
bool people_zone_arg(yyjson_val *args, const tool_arg &arg, int64_t now, zone_ref *ref, tool_out *o);

// Adds timezone, datetime, day_of_week, is_dst, utc_offset and
// abbreviation, then what was asked and how it was matched when the name
// is not the one asked for, and a note where the answer falls before 2015.
void zone_ref_reading(yyjson_mut_doc *doc, yyjson_mut_val *obj, const zone_ref &ref, int64_t t);

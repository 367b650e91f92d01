// Zone names as people and models write them, resolved to the engine's
// zones. In this order:
//  1. a name of the tables exactly as given (links and legacy names
//     included: US/Eastern, EST, Asia/Calcutta), answered as given;
//  2. a name only one zone fits: a name of the tables in another letter
//     case or with spaces for underscores, a Windows id in any case, a city
//     (the last part of a zone name, or CLDR's English exemplar city:
//     "São Paulo", "Kyiv", accents optional), or a country with one zone;
//  3. a UTC offset ("+05:30", "UTC+2", "GMT-3": east of UTC is +), up to
//     ±14:00;
//  4. an abbreviation the tables use from 2015 on, or a name several zones
//     fit: one zone (with its links) is still an answer, more are listed,
//     never guessed between;
//  5. anything else: unknown, with the closest names when some are close.
// "One zone" is a zone of zone1970.tab with every name linked to it.
// Never allocates; any bytes of any length are safe to ask about.
#pragma once

#include <string_view>

#include "tz/tz.h"

enum class zone_name_kind { exact, unique, fixed_offset, ambiguous, unknown };

constexpr int ZONE_CANDIDATES_MAX = 8;
constexpr int ZONE_SUGGESTIONS_MAX = 3;

struct zone_resolution {
  zone_name_kind kind = zone_name_kind::unknown;
  const tz_zone *zone = nullptr;     // exact and unique
  const char *zone_name = nullptr;   // exact and unique: the name answered with
                                     // (exact: the name as given, a link such as US/Eastern too)
  const char *matched_by = nullptr;  // unique: "letter case", "Windows id", "city", "country" or "abbreviation"
  int offset_seconds = 0;            // fixed_offset: seconds east of UTC
  const char *candidates[ZONE_CANDIDATES_MAX] = {};  // ambiguous: most likely first, as zone1970.tab names them
  int candidate_count = 0;
  bool more_candidates = false;      // ambiguous: more zones fit than are listed
  const char *suggestions[ZONE_SUGGESTIONS_MAX] = {};  // unknown: the closest names, closest first
  int suggestion_count = 0;
};

// Resolves what was asked. Every name returned is the engine's, valid for
// the life of the process.
zone_resolution zone_resolve(std::string_view asked);

// True when two zones are one zone: the same zone of zone1970.tab, or links
// to it (America/Argentina/Buenos_Aires and America/Buenos_Aires). False
// when either is null.
bool zone_same(const tz_zone *a, const tz_zone *b);

// Layout of the resolver's data (written by zone_names_gen into
// zone_names_data.cpp). Private to the resolver, its generator and its tests.
//
// Zones are named by their index in the engine's directory (tz_name_at), so
// the data belongs to one build of the tables: ZN_ZONE_COUNT records how many
// zones it was made for, and the resolver uses none of it when the directory
// holds another number.
//
// A group is one zone and its links (by the tz project's own links), named
// as zone1970.tab names it. Keys are folded (names/name_fold.h) and sorted
// in strcmp order; the entries of one key are in tier order, and within a
// tier most likely first.
#pragma once

#include <cstdint>

// How an entry's key came about; the tier is the resolver's order of steps.
enum zn_how : uint8_t {
  ZN_NAME = 0,          // the zone's name (tier 0)
  ZN_WINDOWS = 1,       // a Windows id mapping to the zone (tier 1)
  ZN_CITY = 2,          // the last part of the zone's name (tier 1)
  ZN_EXEMPLAR = 3,      // CLDR's English exemplar city of the zone (tier 1)
  ZN_COUNTRY = 4,       // a country zone.tab places the zone in (tier 1)
  ZN_ABBREVIATION = 5,  // an abbreviation the zone uses from 2015 on (tier 2)
};
constexpr int zn_tier(uint8_t how) { return how == ZN_NAME ? 0 : how == ZN_ABBREVIATION ? 2 : 1; }

struct zn_key {
  uint16_t key_pos;  // position of the folded key in ZN_KEY_POOL
  uint16_t zone;     // directory index of the name that fits (abbreviations: the group's name)
  uint8_t how;       // zn_how
};

// A key offered as a suggestion for a name that fits nothing: the names and
// cities, one per key and group.
struct zn_near {
  uint16_t key_pos;  // position of the folded key in ZN_KEY_POOL
  uint16_t zone;     // directory index of the name suggested
  uint8_t len;       // length of the key
  uint32_t mask;     // name_fold_mask of the key
};

extern const int ZN_ZONE_COUNT;    // zones of the directory the data was made for
extern const int ZN_KEY_COUNT;     // rows of ZN_KEYS
extern const int ZN_NEAR_COUNT;    // rows of ZN_NEAR
extern const uint16_t ZN_ZONE_GROUP[];  // per zone: the directory index of its group's name
extern const zn_key ZN_KEYS[];
extern const zn_near ZN_NEAR[];
extern const char ZN_KEY_POOL[];

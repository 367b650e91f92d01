// Layout of the compiled zone tables (written by tzgen into tz_tables.cpp).
// Private to the engine and its tests.
//
// Invariants the generator guarantees and the engine relies on: rows sorted by
// name in strcmp order; each row's entries are TZ_TR_*[tr_first ..
// tr_first + tr_count - 1] with strictly rising times, runs back to back in
// row order; every pool position starts a NUL-terminated string; every
// zone_pos is the name_pos of a row; a row with a daylight-saving rule has
// entries through 2037.
#pragma once

#include <cstdint>

#include "tz/internal/tz_posix.h"

struct tz_zone_rec {
  uint32_t name_pos;   // position of the name in TZ_NAME_POOL
  uint32_t rule_pos;   // position of the POSIX TZ rule string in TZ_RULE_POOL
  int32_t base_off;    // UTC offset in force at TZ_EPOCH (seconds east)
  uint32_t tr_first;   // index of the first entry in the TZ_TR_* arrays
  uint16_t tr_count;   // number of entries
  uint16_t base_abbr;  // position of the abbreviation in force at TZ_EPOCH in TZ_ABBR_POOL
  uint8_t base_dst;    // 1 when the state at TZ_EPOCH is daylight-saving time
  uint8_t has_rule;    // 1 when the rule governs the instants after the last entry
};

struct tz_win_rec {
  uint16_t win_pos;   // position of the Windows id in TZ_WIN_POOL
  uint32_t zone_pos;  // position of the target zone's name in TZ_NAME_POOL
};

extern const int TZ_ZONE_COUNT;  // rows of TZ_ZONES
extern const int TZ_TR_COUNT;    // entries of the TZ_TR_* arrays
extern const int TZ_WIN_COUNT;   // rows of TZ_WIN_ZONES

extern const tz_zone_rec TZ_ZONES[];
extern const tz_win_rec TZ_WIN_ZONES[];
extern const uint32_t TZ_TR_T[];   // seconds after TZ_EPOCH
extern const int32_t TZ_TR_OFF[];  // UTC offset from that instant on
extern const uint8_t TZ_TR_DST[];  // 1 when daylight-saving time from that instant on
extern const uint16_t TZ_TR_ABBR[];  // position of the abbreviation in TZ_ABBR_POOL
extern const char TZ_NAME_POOL[];
extern const char TZ_RULE_POOL[];
extern const char TZ_ABBR_POOL[];
extern const char TZ_WIN_POOL[];

// The rule strings read once, when the tables were generated: TZ_RULES[k] is
// what pz_read makes of the k-th string of TZ_RULE_POOL, and TZ_ZONE_RULE[i]
// the index of row i's rule, so the engine never reads a rule string itself.
extern const tz_posix TZ_RULES[];
extern const uint16_t TZ_ZONE_RULE[];

// The time-zone engine's public face: the zone directory, civil calendar
// arithmetic, the UTC-offset lookup, wall-clock resolution and the local zone.
// Every answer comes from tables compiled into the program; nothing here reads
// the file system. Single-threaded: the directory, the local-zone cache and
// the cache of the years rules make are filled lazily without locks.
#pragma once

#include <cstddef>
#include <cstdint>

struct tz_zone_rec;

// One directory entry. Handles live for the whole process; never free them.
struct tz_zone {
  const char *name;         // points into the compiled name pool
  const tz_zone_rec *rec;   // the zone's compiled row
};

// One instant at which a zone's wall clock shows a given reading.
struct tz_cand {
  int64_t t;  // seconds since 1970-01-01T00:00:00Z
  int off;    // UTC offset at t, seconds east; t + off is the reading
  int dst;    // 1 when daylight-saving time is in force at t
};

// Zone names: tz_find looks up names of at most TZ_NAME_MAX bytes (longer
// ones are refused unsearched), and every name of the tables is that short.
// A text area that holds a zone name or a host's zone id has TZ_NAME_SIZE
// bytes: at most 127 characters and the NUL.
constexpr size_t TZ_NAME_MAX = 96;
constexpr size_t TZ_NAME_SIZE = 128;
static_assert(TZ_NAME_MAX < TZ_NAME_SIZE, "a name area holds every name tz_find can find");

// 2015-01-01T00:00:00Z, the origin of the stored transition times.
constexpr int64_t TZ_EPOCH = 1420070400;

// The supported range of instants, about 1.1 billion years either side of
// 1970: every calendar and rule computation inside it stays within 64 bits.
// tz_offset answers an instant outside it as at the nearer end, and
// tz_resolve_wall finds no instant for a reading outside it.
constexpr int64_t TZ_INSTANT_MAX = int64_t{1} << 55;
constexpr int64_t TZ_INSTANT_MIN = -TZ_INSTANT_MAX;

// --- Zone directory --------------------------------------------------------
// The most zones the tables may hold: the directory is static storage of this
// many entries, so looking a zone up never needs the heap (the generator
// refuses tables with more).
constexpr int TZ_ZONE_CAPACITY = 2048;
// Number of zones.
int tz_count();
// Name of entry index, or null for an index out of range.
const char *tz_name_at(int index);
// Name of a zone; null for a null handle. Never builds the directory.
const char *tz_zone_name(const tz_zone *zone);
// Zone with exactly this name (case-sensitive, aliases included); null for a
// null, empty, path-like or over-long name, or an unknown one.
const tz_zone *tz_find(const char *name);
// Zone that a Windows time-zone id maps to; null for null, empty or unknown ids.
const tz_zone *tz_find_windows(const char *id);

// --- Civil calendar (proleptic Gregorian, exact integer arithmetic) ---------
constexpr int64_t TZ_SECONDS_PER_DAY = 86400;  // days have no leap seconds here
constexpr int TZ_SECONDS_PER_HOUR = 3600;
constexpr int TZ_SECONDS_PER_MINUTE = 60;
// Gregorian leap years: divisible by 4 and not by 100, or by 400.
constexpr bool tz_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// Day number (days since 1970-01-01) of a date; days and months out of range
// carry over (2024-02-30 is 2024-03-01).
int64_t tz_days_from_civil(int year, int month, int day);
// Date of a day number; each output that is not null is written.
void tz_civil_from_days(int64_t days, int *year, int *month, int *day);
// Weekday of a day number: 0 = Sunday ... 6 = Saturday.
int tz_weekday(int64_t days);

// --- Offset lookup ---------------------------------------------------------
// UTC offset (seconds east) of zone at instant t. A null zone returns 0 and
// writes nothing; otherwise is_dst (when given) is always written, and the
// abbreviation is written, cut to abbr_size - 1 characters, when abbr is given
// and abbr_size is not 0. No heap; past a zone's last entry the years its rule
// makes are kept in a fixed-size cache, which never changes an answer.
int tz_offset(const tz_zone *zone, int64_t t, int *is_dst, char *abbr, size_t abbr_size);

// --- Wall-clock resolution -------------------------------------------------
// Every instant at which zone's clock shows the reading w (local seconds since
// 1970-01-01T00:00:00 counted as if UTC), ascending, at most capacity of them.
// 0 means a gap; 2 a repeated reading. Returns 0 for a null zone or out, or a
// capacity below 1.
int tz_resolve_wall(const tz_zone *zone, int64_t w, tz_cand *out, int capacity);

// --- Local zone ------------------------------------------------------------
// IANA name of the host's zone, resolved once per process from TZ, the host's
// zone setting and its current offset; always a name of the table or "UTC".
// Never null; owned by the engine.
const char *tz_local_name();

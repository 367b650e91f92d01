// POSIX TZ rule strings ("EST5EDT,M3.2.0,M11.1.0"): the small parsers and the
// reading of a whole string into one of its three outcomes. When a rule
// fires in a year (rule_day) is tz_rule_year.h's. Private to the engine and
// the zone-table generator.
#pragma once

#include <cstdint>

// The three forms of a transition-date rule.
enum tz_rule_kind : int {
  PZ_JULIAN = 0,          // Jn: 1..365, Feb 29 never counted
  PZ_DAY_OF_YEAR = 1,     // n: 0..365, Feb 29 counted
  PZ_MONTH_WEEK_DAY = 2,  // Mm.w.d
};

// One transition-date rule.
struct tz_rule {
  tz_rule_kind kind;
  int day;    // n for PZ_JULIAN and PZ_DAY_OF_YEAR; weekday d (0 = Sunday) for PZ_MONTH_WEEK_DAY
  int week;   // w for PZ_MONTH_WEEK_DAY (5 = last); 0 otherwise
  int month;  // m for PZ_MONTH_WEEK_DAY; 0 otherwise
  int time;   // local seconds after midnight of the change; 7200 by default
};

enum tz_posix_kind : int { PZ_UNUSABLE = 0, PZ_STD_ONLY = 1, PZ_STD_DST = 2 };

// A whole rule string read: offsets are seconds east.
struct tz_posix {
  tz_posix_kind kind;
  int std_off;  // S
  int dst_off;  // D (PZ_STD_DST only)
  tz_rule start, end;
};

// name = <anything up to '>'> | letters. Writes the name, cut to 23
// characters, into name[24] (empty when there is none); returns the position
// after it.
const char *pz_name(const char *p, char name[24]);

// offset = [+|-]hh[:mm[:ss]] (positive west). Sets *ok to 1 and *value when an
// offset was read, else *ok = 0 and *value untouched; returns the position
// after what was read.
const char *pz_offset(const char *p, int *value, int *ok);

// rule = Jn | n | Mm.w.d, then [/[+|-]hh[:mm[:ss]]]. Sets every field of *r;
// returns the position after the rule.
const char *pz_rule(const char *p, tz_rule *r);

// Reads a whole rule string (may be null). A string whose rule fields lie
// outside the forms the tables use (month 1..12, week 1..5, weekday 0..6,
// Jn 1..365, n 0..365) reads as unusable, so rule_day never meets them.
tz_posix pz_read(const char *s);

// Parsers for POSIX TZ rule strings, shaped like the grammar: each reader
// takes a position and returns the position after what it read. The strings
// come only from the compiled rule pool, but the readers stay in bounds on any
// text: numbers saturate instead of overflowing, and out-of-range rule fields
// make the whole string unusable.
#include "tz/internal/tz_posix.h"

#include "tz/tz.h"

namespace {

constexpr int kNumberCap = 100000;  // far above any real field; hh*3600+mm*60+ss stays in int

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// digits = [0-9]*  (saturating at kNumberCap)
const char *read_digits(const char *p, int *value) {
  int v = 0;
  for (; is_digit(*p); ++p)
    if (v < kNumberCap) v = v * 10 + (*p - '0');
  *value = v > kNumberCap ? kNumberCap : v;
  return p;
}

// hms = [hh][:[mm][:[ss]]]  -> seconds
const char *read_hms(const char *p, int *seconds) {
  int h = 0, m = 0, s = 0;
  p = read_digits(p, &h);
  if (*p == ':') {
    p = read_digits(p + 1, &m);
    if (*p == ':') p = read_digits(p + 1, &s);
  }
  *seconds = h * TZ_SECONDS_PER_HOUR + m * TZ_SECONDS_PER_MINUTE + s;
  return p;
}

bool rule_in_range(const tz_rule &r) {
  switch (r.kind) {
    case PZ_JULIAN: return r.day >= 1 && r.day <= 365;
    case PZ_DAY_OF_YEAR: return r.day >= 0 && r.day <= 365;
    case PZ_MONTH_WEEK_DAY:
      return r.month >= 1 && r.month <= 12 && r.week >= 1 && r.week <= 5 && r.day >= 0 &&
             r.day <= 6;
  }
  return false;
}

}  // namespace

const char *pz_name(const char *p, char name[24]) {
  int n = 0;
  if (*p == '<') {
    for (++p; *p && *p != '>'; ++p)
      if (n < 23) name[n++] = *p;
    if (*p == '>') ++p;
  } else {
    for (; is_alpha(*p); ++p)
      if (n < 23) name[n++] = *p;
  }
  name[n] = '\0';
  return p;
}

namespace {

// [+|-]hh[:mm[:ss]] as signed seconds.
const char *read_signed_hms(const char *p, int *seconds) {
  const int sign = *p == '-' ? -1 : 1;
  if (*p == '+' || *p == '-') ++p;
  p = read_hms(p, seconds);
  *seconds *= sign;
  return p;
}

}  // namespace

const char *pz_offset(const char *p, int *value, int *ok) {
  *ok = 0;
  const char *digits = *p == '+' || *p == '-' ? p + 1 : p;
  if (!is_digit(*digits) && *digits != ':') return digits;
  p = read_signed_hms(p, value);
  *ok = 1;
  return p;
}

const char *pz_rule(const char *p, tz_rule *r) {
  *r = tz_rule{PZ_JULIAN, 0, 0, 0, 7200};
  if (*p == 'M') {
    int m = 0, w = 0, d = 0;
    p = read_digits(p + 1, &m);
    if (*p == '.') ++p;
    p = read_digits(p, &w);
    if (*p == '.') p = read_digits(p + 1, &d);
    r->kind = PZ_MONTH_WEEK_DAY;
    r->month = m;
    r->week = w;
    r->day = d;
  } else if (*p == 'J') {
    p = read_digits(p + 1, &r->day);
  } else {
    p = read_digits(p, &r->day);
    r->kind = PZ_DAY_OF_YEAR;
  }
  if (*p == '/') p = read_signed_hms(p + 1, &r->time);
  return p;
}

tz_posix pz_read(const char *s) {
  tz_posix out{PZ_UNUSABLE, 0, 0, {}, {}};
  if (!s || !*s || *s == '\n') return out;
  char name[24];
  const char *p = pz_name(s, name);
  if (!name[0]) return out;
  int value = 0, ok = 0;
  p = pz_offset(p, &value, &ok);
  if (!ok) return out;
  const int std_off = -value;
  if (!*p || *p == '\n' || *p == ',') {
    out.kind = PZ_STD_ONLY;
    out.std_off = std_off;
    return out;
  }
  p = pz_name(p, name);
  if (!name[0]) return out;
  int dst_off = std_off + TZ_SECONDS_PER_HOUR;  // an hour ahead unless the rule says otherwise
  if (*p == '+' || *p == '-' || is_digit(*p)) {
    p = pz_offset(p, &value, &ok);
    if (!ok) return out;
    dst_off = -value;
  }
  if (*p != ',') return out;
  tz_rule start, end;
  p = pz_rule(p + 1, &start);
  if (*p != ',') return out;
  pz_rule(p + 1, &end);
  if (!rule_in_range(start) || !rule_in_range(end)) return out;
  out = tz_posix{PZ_STD_DST, std_off, dst_off, start, end};
  return out;
}

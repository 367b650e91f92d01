// Text forms of instants and offsets, and the time result object of which
// every tool answer is made. Local readings split by floor division, so
// instants before 1970 land on the right day.
#include <cstdio>
#include <cstring>

#include "tools/format.h"

namespace {

// Indexed by weekday number with Sunday at 0; time_weekday_name returns entry 0 for any number
// outside 0 to 6.
const char *const WEEKDAYS[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Rounds toward minus infinity where C++ division truncates toward zero: floor_div(-1, 86400) has
// q = 0, a nonzero remainder and mixed signs, so it gives -1. b must not be zero.
int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Writes v as printf's "%0<width>d" would (a '-' counts toward the width)
// and returns the position after it. Replies are made of these: formatting
// them by hand keeps printf's parsing out of every answer.
char *put_padded(char *p, int64_t v, int width) {
  char digits[24];
  int n = 0;
  // The magnitude is taken in unsigned arithmetic, so INT64_MIN, whose negation overflows int64_t,
  // still yields its digits.
  uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    digits[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  // The sign uses one place of the width: -5 at width 4 gives "-005", as "%04d" does.
  if (v < 0) {
    *p++ = '-';
    --width;
  }
  // Only pads, never cuts: year 12345 at width 4 gives "12345", so the caller's buffer must hold
  // every digit.
  for (int i = n; i < width; ++i) *p++ = '0';
  while (n) *p++ = digits[--n];
  return p;
}

// Copies text (len bytes) into out[size] as snprintf would: cut to size - 1
// and NUL-terminated; returns len.
int put_text(const char *text, size_t len, char *out, size_t size) {
  // A size of zero writes nothing. The full length is returned either way, so a result of size or
  // more means the text was cut.
  if (size) {
    const size_t n = len < size - 1 ? len : size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
  }
  return static_cast<int>(len);
}

char *put_offset(char *p, int offset) {
  // The magnitude is held in int64_t so negating INT_MIN cannot overflow, and zero gets '+'. For
  // -19800: 19800 / 3600 = 5 hours and 1800 / 60 = 30 minutes, giving "-05:30". Any leftover
  // seconds are not shown.
  const int64_t a = offset >= 0 ? offset : -static_cast<int64_t>(offset);
  *p++ = offset >= 0 ? '+' : '-';
  p = put_padded(p, a / TZ_SECONDS_PER_HOUR, 2);
  *p++ = ':';
  return put_padded(p, (a % TZ_SECONDS_PER_HOUR) / TZ_SECONDS_PER_MINUTE, 2);
}

}  // namespace

void time_split(int64_t t, int offset, int32_t *year, int32_t *month, int32_t *day, int32_t *hour,
                int32_t *minute, int32_t *second, int32_t *weekday) {
  // Floor division keeps s within 0 to 86399. For t = -1 at offset 0, days = -1 and s = 86399,
  // which reads as 23:59:59 on the day before day 0.
  const int64_t local = t + static_cast<int64_t>(offset);
  const int64_t days = floor_div(local, TZ_SECONDS_PER_DAY);
  const int64_t s = local - days * TZ_SECONDS_PER_DAY;
  int y = 0, m = 0, d = 0;
  tz_civil_from_days(days, &y, &m, &d);
  if (year) *year = y;
  if (month) *month = m;
  if (day) *day = d;
  if (hour) *hour = static_cast<int32_t>(s / TZ_SECONDS_PER_HOUR);
  if (minute) *minute = static_cast<int32_t>((s % TZ_SECONDS_PER_HOUR) / TZ_SECONDS_PER_MINUTE);
  if (second) *second = static_cast<int32_t>(s % TZ_SECONDS_PER_MINUTE);
  if (weekday) *weekday = tz_weekday(days);
}

// The year is padded to four digits (33 gives "0033") and the month and day to two. 32 bytes hold
// even the widest int fields.
int time_date_str(int year, int month, int day, char *out, size_t size) {
  char text[32];
  char *p = put_padded(text, year, 4);
  *p++ = '-';
  p = put_padded(p, month, 2);
  *p++ = '-';
  p = put_padded(p, day, 2);
  return put_text(text, static_cast<size_t>(p - text), out, size);
}

void time_repeat_note(char *out, size_t size, std::string_view time_text, const char *zone, const char *day,
                      int64_t first, int first_offset, int64_t second, int second_offset) {
  char first_text[64], second_text[64];
  time_iso(first, first_offset, first_text, sizeof first_text);
  time_iso(second, second_offset, second_text, sizeof second_text);
  // The string_view goes through "%.*s" because it need not end in a NUL. A note longer than size
  // is cut by snprintf.
  std::snprintf(out, size,
                "%.*s occurs twice in %s on %s because a clock change repeats it: first at %s, then at %s. "
                "source and target are the first occurrence; this is the second.",
                static_cast<int>(time_text.size()), time_text.data(), zone, day, first_text, second_text);
}

int time_offset_str(int offset, char *out, size_t size) {
  char text[32];
  return put_text(text, static_cast<size_t>(put_offset(text, offset) - text), out, size);
}

int time_iso(int64_t t, int offset, char *out, size_t size) {
  int32_t y, mo, d, h, mi, s;
  time_split(t, offset, &y, &mo, &d, &h, &mi, &s, nullptr);
  char text[64];
  char *p = put_padded(text, y, 4);
  *p++ = '-';
  p = put_padded(p, mo, 2);
  *p++ = '-';
  p = put_padded(p, d, 2);
  *p++ = 'T';
  p = put_padded(p, h, 2);
  *p++ = ':';
  p = put_padded(p, mi, 2);
  *p++ = ':';
  p = put_padded(p, s, 2);
  p = put_offset(p, offset);
  return put_text(text, static_cast<size_t>(p - text), out, size);
}

const char *time_weekday_name(int weekday) {
  // The cast to unsigned turns a negative weekday into a huge value, so a single comparison
  // rejects both ends of the range.
  return static_cast<unsigned>(weekday) < 7 ? WEEKDAYS[weekday] : WEEKDAYS[0];
}

int time_diff_str(int a, int b, char *out, size_t size) {
  const int64_t d = static_cast<int64_t>(b) - a;
  if (d % TZ_SECONDS_PER_MINUTE == 0) {
    // Whole minutes, the case of every zone: hundredths of an hour are 5m/3,
    // never halfway between two, so rounding to nearest is what printf does.
    constexpr int64_t kMinutesPerHour = TZ_SECONDS_PER_HOUR / TZ_SECONDS_PER_MINUTE;
    const int64_t minutes = (d < 0 ? -d : d) / TZ_SECONDS_PER_MINUTE;
    // Rounds half up by the remainder. 20 minutes gives 2000 / 60 = 33 remainder 20, and 40 > 60
    // fails, so 33. 40 minutes gives 66 remainder 40, and 80 > 60, so 67.
    int64_t hundredths = minutes * 100 / kMinutesPerHour;
    if (minutes * 100 % kMinutesPerHour * 2 > kMinutesPerHour) ++hundredths;
    char text[48];
    char *p = text;
    *p++ = d < 0 ? '-' : '+';
    p = put_padded(p, hundredths / 100, 1);
    *p++ = '.';
    const int64_t frac = hundredths % 100;
    // d is in whole minutes here, so this tests for whole hours: 60 minutes gives "+1.0h". 330
    // minutes gives hundredths 550 and frac 50, whose zero units digit is dropped: "+5.5h". 3
    // minutes gives "+0.05h".
    if (d % TZ_SECONDS_PER_HOUR == 0) {
      *p++ = '0';  // "%+.1f": one decimal for whole hours
    } else {
      *p++ = static_cast<char>('0' + frac / 10);
      if (frac % 10) *p++ = static_cast<char>('0' + frac % 10);
    }
    *p++ = 'h';
    return put_text(text, static_cast<size_t>(p - text), out, size);
  }
  const double x = static_cast<double>(d) / TZ_SECONDS_PER_HOUR;
  if (d % TZ_SECONDS_PER_HOUR == 0) return std::snprintf(out, size, "%+.1fh", x);
  // Two decimals, trailing zeros and a bare point dropped: +5.5h, +5.75h, +1h.
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", x);
  // Trailing zeros and then a bare point are trimmed. 5 h 30 min 1 s prints "+5.50" and becomes
  // "+5.5". One second prints "+0.00" and ends as "+0".
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
  if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  return std::snprintf(out, size, "%sh", text);
}

void add_str(yyjson_mut_doc *doc, yyjson_mut_val *obj, const char *name, const char *text) {
  // A null document or a non-object target adds nothing, and a failed key or value allocation
  // silently drops the member. The name is not copied, so it must outlive the document; every call
  // shown passes a literal.
  if (!doc || !yyjson_mut_is_obj(obj)) return;
  yyjson_mut_val *key = yyjson_mut_str(doc, name);
  yyjson_mut_val *val = yyjson_mut_strcpy(doc, text ? text : "");
  if (key && val) yyjson_mut_obj_add(obj, key, val);
}

void time_reading_fill(yyjson_mut_doc *doc, yyjson_mut_val *obj, const char *zone_name, int64_t t, int off,
                       bool dst, const char *abbr) {
  char iso[64];
  time_iso(t, off, iso, sizeof iso);
  add_str(doc, obj, "timezone", zone_name);
  add_str(doc, obj, "datetime", iso);
  const int64_t local = t + static_cast<int64_t>(off);
  // The weekday comes from the same floor-divided local day that time_iso's date uses, so the two
  // agree, before 1970 too.
  add_str(doc, obj, "day_of_week", time_weekday_name(tz_weekday(floor_div(local, TZ_SECONDS_PER_DAY))));
  if (doc && yyjson_mut_is_obj(obj)) yyjson_mut_obj_add_bool(doc, obj, "is_dst", dst);
  char off_text[16];
  time_offset_str(off, off_text, sizeof off_text);
  add_str(doc, obj, "utc_offset", off_text);
  add_str(doc, obj, "abbreviation", abbr);
}

void time_result_fill(yyjson_mut_doc *doc, yyjson_mut_val *obj, const tz_zone *zone, int64_t t,
                      const char *zone_key) {
  int dst = 0;
  // abbr starts empty, so if tz_offset writes no abbreviation the member is "".
  char abbr[24] = "";
  const int off = tz_offset(zone, t, &dst, abbr, sizeof abbr);
  time_reading_fill(doc, obj, zone_key, t, off, dst != 0, abbr);
}

yyjson_mut_val *time_result_obj(yyjson_mut_doc *doc, const tz_zone *zone, int64_t t,
                                const char *zone_key) {
  if (!doc) return nullptr;
  // A failed allocation returns null with nothing filled. A fill that fails midway still returns
  // the object, only lacking those members.
  yyjson_mut_val *obj = yyjson_mut_obj(doc);
  if (obj) time_result_fill(doc, obj, zone, t, zone_key);
  return obj;
}

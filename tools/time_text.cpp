// Reading times and dates people write.
#include "tools/time_text.h"

#include "tz/tz.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Exactly n digits at the front of *s, taken off it.
bool take_digits(std::string_view *s, size_t n, int *value) {
  if (s->size() < n) return false;
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!digit((*s)[i])) return false;
    v = v * 10 + ((*s)[i] - '0');
  }
  *value = v;
  s->remove_prefix(n);
  return true;
}

bool take(std::string_view *s, char c) {
  if (s->empty() || s->front() != c) return false;
  s->remove_prefix(1);
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "am" or "pm" in any case, with dots or not: 0 for am, 12 for pm, -1 for neither.
int meridiem(std::string_view s) {
  std::string_view letters[2] = {"am", "pm"};
  char bare[4];
  size_t n = 0;
  for (const char c : s) {
    if (c == '.') continue;
    if (n == sizeof bare) return -1;
    bare[n++] = lower(c);
  }
  for (int i = 0; i < 2; ++i)
    if (std::string_view(bare, n) == letters[i]) return i * 12;
  return -1;
}

// H:MM, HH:MM or HH:MM:SS at the front of *s; the rest stays in *s.
bool take_clock(std::string_view *s, int *hour, int *minute, int *second) {
  // The hour takes two digits when the second character is a digit: "9:30" reads hour 9 with one
  // digit, "21:05" reads hour 21 with two.
  const size_t hour_digits = s->size() > 1 && digit((*s)[1]) ? 2 : 1;
  *second = 0;
  if (!take_digits(s, hour_digits, hour) || !take(s, ':') || !take_digits(s, 2, minute)) return false;
  // Seconds are optional, but a second colon must be followed by two digits, so "9:30:" is
  // refused.
  if (take(s, ':') && !take_digits(s, 2, second)) return false;
  // The hour is not bounded here; each caller applies its own limit, 1 to 12 with am or pm and at
  // most 23 without.
  return *minute <= 59 && *second <= 59;
}

}  // namespace

bool read_time_of_day(std::string_view text, int *seconds) {
  int hour = 0, minute = 0, second = 0;
  if (!take_clock(&text, &hour, &minute, &second)) return false;
  if (!text.empty()) {
    // At most one space may stand between the time and am or pm.
    if (text.front() == ' ') text.remove_prefix(1);
    const int half = meridiem(text);
    if (half < 0 || hour < 1 || hour > 12) return false;
    // 12 am becomes hour 0 and 12 pm stays 12: "12:00 AM" gives 12 % 12 + 0 = 0, "9:30pm" gives 9
    // + 12 = 21.
    hour = hour % 12 + half;
  } else if (hour > 23) {
    return false;
  }
  *seconds = hour * TZ_SECONDS_PER_HOUR + minute * TZ_SECONDS_PER_MINUTE + second;
  return true;
}

bool read_date(std::string_view text, civil_date *date) {
  civil_date d;
  if (!take_digits(&text, 4, &d.year) || !take(&text, '-') || !take_digits(&text, 2, &d.month) ||
      !take(&text, '-') || !take_digits(&text, 2, &d.day) || !text.empty())
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  // February gains a day in leap years, so 2024-02-29 passes and 2023-02-29 is refused.
  const int last = kDays[d.month - 1] + (d.month == 2 && tz_leap_year(d.year) ? 1 : 0);
  if (d.day > last) return false;
  *date = d;
  return true;
}

bool read_date_time(std::string_view text, date_time_text *out) {
  // Position 10 is the separator after YYYY-MM-DD, and 16 characters are the least a date, a
  // separator and HH:MM can take.
  if (text.size() < 16 || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')) return false;
  civil_date date;
  if (!read_date(text.substr(0, 10), &date)) return false;
  std::string_view rest = text.substr(11);
  int hour = 0, minute = 0, second = 0;
  // Requiring a digit at rest[1] forces a two-digit hour, so "2024-01-05T9:30" is refused even
  // though take_clock would read it.
  if (rest.size() < 5 || !digit(rest[1]) || !take_clock(&rest, &hour, &minute, &second) || hour > 23) return false;
  if (take(&rest, '.') || take(&rest, ',')) {  // a fraction of a second: read, then dropped
    if (rest.empty() || !digit(rest.front())) return false;
    while (!rest.empty() && digit(rest.front())) rest.remove_prefix(1);
  }
  date_time_text r;
  // The offset is not applied to wall; it is returned beside it in offset.
  r.wall = tz_days_from_civil(date.year, date.month, date.day) * TZ_SECONDS_PER_DAY + hour * TZ_SECONDS_PER_HOUR +
           minute * TZ_SECONDS_PER_MINUTE + second;
  if (rest.empty()) {
    *out = r;
    return true;
  }
  // Z marks a zero offset, unlike a reading with no suffix, which has none.
  r.has_offset = true;
  if (rest == "Z" || rest == "z") {
    *out = r;
    return true;
  }
  const int sign = rest.front() == '+' ? 1 : rest.front() == '-' ? -1 : 0;
  if (!sign) return false;
  rest.remove_prefix(1);
  int oh = 0, om = 0;
  if (!take_digits(&rest, 2, &oh)) return false;
  const bool colon = take(&rest, ':');
  // Minutes may be left out only when nothing follows the hours: "+05" gives 5 hours, "+0530" and
  // "+05:30" both give 5:30, and "+05:" is refused.
  if ((colon || !rest.empty()) && !take_digits(&rest, 2, &om)) return false;
  // "+14:00" is the largest offset taken; "+14:30" fails the total of 840 minutes even though each
  // part is in range.
  if (!rest.empty() || oh > 14 || om > 59 || oh * 60 + om > 14 * 60) return false;
  r.offset = sign * (oh * TZ_SECONDS_PER_HOUR + om * TZ_SECONDS_PER_MINUTE);
  *out = r;
  return true;
}

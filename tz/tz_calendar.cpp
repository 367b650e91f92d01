// Civil calendar arithmetic: day numbers to and from proleptic Gregorian
// dates, and weekdays. Exact integer arithmetic with no tables and no library
// time functions, so every platform gives the same answer far outside the
// range of its own time functions. Eras of 400 years (146097 days) make the
// leap rules periodic; years counted from March put the leap day last.
#include "tz/tz.h"

int64_t tz_days_from_civil(int year, int month, int day) {
  int64_t y = year;
  if (month <= 2) y -= 1;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                           // 0..399
  const int64_t mp = month <= 2 ? month + 9 : month - 3;        // 0 = March
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void tz_civil_from_days(int64_t days, int *year, int *month, int *day) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;                                     // 0..146096
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);              // 0..365
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (year) *year = static_cast<int>(m <= 2 ? y + 1 : y);
  if (month) *month = static_cast<int>(m);
  if (day) *day = static_cast<int>(d);
}

int tz_weekday(int64_t days) {
  // 1970-01-01 was a Thursday; reducing first keeps days + 4 from overflowing.
  const int r = (static_cast<int>(days % 7) + 4) % 7;
  return r < 0 ? r + 7 : r;
}

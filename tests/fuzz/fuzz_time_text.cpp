// Times, dates and date-times as people write them: any bytes, read or
// refused, and what is read is in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/time_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  int seconds = 0;
  if (read_time_of_day(text, &seconds) && (seconds < 0 || seconds >= 86400)) std::abort();
  civil_date date;
  if (read_date(text, &date) && (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31))
    std::abort();
  date_time_text when;
  if (read_date_time(text, &when) && (when.offset < -14 * 3600 || when.offset > 14 * 3600)) std::abort();
  return 0;
}

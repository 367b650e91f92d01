// The POSIX rule-string parsers over arbitrary text: they must stay in
// bounds, and whatever reads as usable must evaluate without hanging.
#include <cstdint>
#include <string>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_rule_year.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const char *s = text.c_str();
  char name[24];
  int value = 0, ok = 0;
  tz_rule rule;
  pz_name(s, name);
  pz_offset(s, &value, &ok);
  pz_rule(s, &rule);
  const tz_posix p = pz_read(s);
  if (p.kind == PZ_STD_DST) {
    for (int year : {-1000, 1970, 2025, 2400, 9999}) {
      int month = 0;
      const int64_t day = tz_rule_year::rule_day(p.start, tz_rule_year::year_of(year));
      tz_rule_year::rule_day(p.end, tz_rule_year::year_of(year));
      tz_civil_from_days(day, nullptr, &month, nullptr);
      if (p.start.kind == PZ_MONTH_WEEK_DAY && month != p.start.month) __builtin_trap();
    }
  }
  return 0;
}

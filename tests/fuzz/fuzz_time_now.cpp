// The KD_TIME_NOW reader, and the formatting of whatever instant it accepts.
#include <cstdint>
#include <string>

#include "tools/clock.h"
#include "tools/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  int64_t t = 0;
  if (time_parse_now(text.c_str(), &t)) {
    char iso[64];
    time_iso(t, 0, iso, sizeof iso);
    int64_t again = 0;
    // Year 0 to 9999 round-trips through its own text.
    if (iso[0] != '-' && time_parse_now(iso, &again) && again != t) __builtin_trap();
  }
  return 0;
}

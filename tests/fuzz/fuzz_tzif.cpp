// The generator's TZif reader over arbitrary bytes: it must refuse or accept
// without reading outside the file, and what it accepts must be consistent.
#include <cstdint>
#include <string>

#include "tzgen/tzgen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  tzgen::zone_file zone;
  std::string error;
  if (tzgen::parse_tzif(bytes, zone, error)) {
    // Every transition was read from the file: 9 bytes each at least.
    if (zone.transitions.size() > size / 9) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}

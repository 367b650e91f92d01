// Command-line options of the generator's tools: "--key value" pairs.
#include <cstdio>

#include "tzgen/tzgen.h"

namespace tzgen {

// Copies the argument after each key into the matching slot, so unnamed slots keep their values;
// the first unknown key or missing value stops the scan and returns false.
bool read_options(int argc, char **argv, const std::vector<std::pair<std::string, std::string *>> &slots,
                  const char *program) {
  for (int i = 1; i < argc; i += 2) {
    std::string *slot = nullptr;
    for (const auto &[key, target] : slots)
      if (key == argv[i]) slot = target;
    // A trailing key has no value: for "prog --out", argc is 2, so i + 1 reaches argc and the key
    // is refused.
    if (!slot || i + 1 >= argc) {
      std::fprintf(stderr, "%s: unknown option or missing value: %s\n", program, argv[i]);
      return false;
    }
    *slot = argv[i + 1];
  }
  return true;
}

}  // namespace tzgen

// tzgen: writes the engine's zone tables from a compiled tz tree.
//
//   tzgen --tree DIR --windows FILE --release NAME --command TEXT --out FILE
//
// Exits 1 with a message on standard error when an input would break an
// invariant of the tables; nothing is written then.
#include <cstdio>
#include <fstream>
#include <string>

#include "tzgen/tzgen.h"

int main(int argc, char **argv) {
  std::string tree, windows, release, command, out;
  if (!tzgen::read_options(argc, argv,
                           {{"--tree", &tree}, {"--windows", &windows}, {"--release", &release},
                            {"--command", &command}, {"--out", &out}},
                           "tzgen"))
    return 2;
  if (tree.empty() || windows.empty() || release.empty() || out.empty()) {
    std::fprintf(stderr,
                 "usage: tzgen --tree DIR --windows FILE --release NAME [--command TEXT] --out FILE\n");
    return 2;
  }
  if (command.empty()) command = "tzgen --release " + release;

  std::vector<tzgen::zone_file> zones;
  std::vector<tzgen::win_pair> pairs;
  tzgen::table_set tables;
  std::string error;
  if (!tzgen::read_tree(tree, zones, error) || !tzgen::read_windows_map(windows, pairs, error) ||
      !tzgen::build_tables(std::move(zones), std::move(pairs), tables, error)) {
    std::fprintf(stderr, "tzgen: %s\n", error.c_str());
    return 1;
  }
  const std::string text = tzgen::emit_tables(tables, release, command);
  const std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f.flush()) {
      std::fprintf(stderr, "tzgen: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "tzgen: cannot replace %s\n", out.c_str());
    return 1;
  }
  std::printf("tzgen: %zu zones, %zu entries, %zu Windows ids -> %s\n", tables.zones.size(),
              tables.tr_t.size(), tables.win.size(), out.c_str());
  return 0;
}

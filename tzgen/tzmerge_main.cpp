// tzmerge: the rearguard-form tree of a release that Debian ships only
// compiled (see merge_trees in tzgen.h).
//
//   tzmerge --package DIR --main DIR --rearguard DIR --out DIR
//
// Exits 1 with a message naming the zone when a zone fails the proof; no tree
// is written then.
#include <cstdio>
#include <string>

#include "tzgen/tzgen.h"

int main(int argc, char **argv) {
  std::string package, main_tree, rearguard, out;
  if (!tzgen::read_options(argc, argv,
                           {{"--package", &package}, {"--main", &main_tree}, {"--rearguard", &rearguard},
                            {"--out", &out}},
                           "tzmerge"))
    return 2;
  if (package.empty() || main_tree.empty() || rearguard.empty() || out.empty()) {
    std::fprintf(stderr, "usage: tzmerge --package DIR --main DIR --rearguard DIR --out DIR\n");
    return 2;
  }
  tzgen::MergeReport report;
  std::string error;
  if (!tzgen::merge_trees(package, main_tree, rearguard, out, report, error)) {
    std::fprintf(stderr, "tzmerge: %s\n", error.c_str());
    return 1;
  }
  auto list = [](const std::vector<std::string> &names) {
    std::string s;
    for (const std::string &n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? std::string("none") : s;
  };
  std::fprintf(stderr, "tzmerge: rearguard form, proven against the package from 2014 on: %s\n",
               list(report.from_rearguard).c_str());
  std::fprintf(stderr, "tzmerge: in the package only (taken as shipped): %s\n",
               list(report.package_only).c_str());
  return 0;
}

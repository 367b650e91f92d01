// The zone-table generator: reads a tree of compiled TZif files (zic -b fat
// output of the tz database's rearguard form) and the Windows-id map, checks
// every invariant the engine relies on, and writes the ten constant tables as
// one C++ source file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tz/internal/tz_posix.h"
#include "tz/internal/tz_tables.h"

namespace tzgen {

// One local-time type of a TZif file.
struct local_type {
  int32_t off = 0;
  uint8_t dst = 0;
  std::string abbr;
  bool operator==(const local_type &) const = default;
};

// One transition: from instant t on, the zone is in state type.
struct zone_transition {
  int64_t t;
  local_type type;
  bool operator==(const zone_transition &) const = default;
};

// Everything a compiled zone file says that the tables keep.
struct zone_file {
  std::string name;  // relative path below the tree, '/'-separated
  local_type initial;
  std::vector<zone_transition> transitions;
  std::string rule;  // the POSIX TZ footer; empty when none
};

struct win_pair {
  std::string id, zone;
};

// The ten tables, in the form they are written.
struct table_set {
  std::vector<tz_zone_rec> zones;  // the rows, as the engine reads them
  std::vector<std::pair<uint16_t, uint32_t>> win;  // win_pos, zone_pos
  std::vector<uint32_t> tr_t;
  std::vector<int32_t> tr_off;
  std::vector<uint8_t> tr_dst;
  std::vector<uint16_t> tr_abbr;
  std::string name_pool, rule_pool, abbr_pool, win_pool;
  std::vector<tz_posix> rules;      // each rule string read, in pool order
  std::vector<uint16_t> zone_rule;  // per row: its index in rules
};

// Parses one TZif file (version 2 or later). Returns false with a message.
bool parse_tzif(const std::string &bytes, zone_file &zone, std::string &error);

// Reads every zone file below dir (TZif files only; posixrules, localtime and
// the right/ and posix/ trees are not zone names). Sorted by name.
bool read_tree(const std::string &dir, std::vector<zone_file> &zones, std::string &error);

// Reads "id<TAB>zone" lines; '#' starts a comment line.
bool read_windows_map(const std::string &path, std::vector<win_pair> &pairs, std::string &error);

// Lays out the tables; refuses (false, message) any input that would break an
// invariant of the tables.
bool build_tables(std::vector<zone_file> zones, std::vector<win_pair> pairs, table_set &out,
                  std::string &error);

// Whether two compiled forms of a zone say the same from instant since on:
// the state in force at since, every later transition (instant, offset, DST
// flag, abbreviation) and the POSIX footer. When not, why names the first
// difference.
bool agree_from(const zone_file &a, const zone_file &b, int64_t since, std::string &why);

// The tree of a release that Debian ships only compiled, in the tz project's
// main form (daylight saving may be negative there). Every zone comes from the
// package, except the zones whose main and rearguard forms differ in the
// newest tz source at hand: those come from the source's rearguard form, after
// proving that the package and the source's main form agree from kMergeSince
// on. A zone that fails the proof refuses the whole tree (false, naming it),
// and nothing is written then.
constexpr int64_t kMergeSince = 1388534400;  // 2014-01-01T00:00:00Z
struct MergeReport {
  std::vector<std::string> from_rearguard;  // zones taken from the rearguard form
  std::vector<std::string> package_only;    // package zones the source does not have
};
bool merge_trees(const std::string &package, const std::string &main_tree,
                 const std::string &rearguard_tree, const std::string &out, MergeReport &report,
                 std::string &error);

// Reads "--key value" pairs into the slots named by key; false, after a
// message on standard error naming program, for an unknown key.
bool read_options(int argc, char **argv, const std::vector<std::pair<std::string, std::string *>> &slots,
                  const char *program);

// The generated source text; its first lines name the release and the command.
std::string emit_tables(const table_set &tables, const std::string &release,
                        const std::string &command);

}  // namespace tzgen

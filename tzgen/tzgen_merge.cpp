// Assembling a rearguard-form tree for a release that Debian ships only as a
// compiled package (see merge_trees in tzgen.h).
#include <filesystem>
#include <map>

#include "tzgen/tzgen.h"

namespace tzgen {
namespace {

// Renders a local type as offset, flag and abbreviation, e.g. off 3600 with dst set and abbr
// "CEST" gives "3600/DST/CEST".
std::string describe(const local_type &t) {
  return std::to_string(t.off) + "/" + (t.dst ? "DST" : "std") + "/" + t.abbr;
}

// The state in force at since and the transitions from since on.
struct Tail {
  local_type at_since;
  std::vector<zone_transition> after;
};

// Each transition before since overwrites at_since, so the last such one in vector order wins, and
// initial stands when there is none; a transition exactly at since goes to after.
Tail tail_from(const zone_file &z, int64_t since) {
  Tail tail{z.initial, {}};
  for (const zone_transition &tr : z.transitions) {
    if (tr.t < since)
      tail.at_since = tr.type;
    else
      tail.after.push_back(tr);
  }
  return tail;
}

// The map holds pointers into zones, so that vector must outlive it and stay unresized; emplace
// keeps the first zone of a duplicated name.
std::map<std::string, const zone_file *> by_name(const std::vector<zone_file> &zones) {
  std::map<std::string, const zone_file *> index;
  for (const zone_file &z : zones) index.emplace(z.name, &z);
  return index;
}

// Unlike agree_from, this compares the whole history, initial state included, with no cut-off
// instant.
bool same_zone(const zone_file &a, const zone_file &b) {
  return a.initial == b.initial && a.transitions == b.transitions && a.rule == b.rule;
}

}  // namespace

bool agree_from(const zone_file &a, const zone_file &b, int64_t since, std::string &why) {
  const Tail ta = tail_from(a, since), tb = tail_from(b, since);
  if (!(ta.at_since == tb.at_since))
    return why = "state at the start " + describe(ta.at_since) + " vs " + describe(tb.at_since), false;
  // Runs to the longer list's length, so a shorter list is reported by counts at its first missing
  // index rather than read past.
  for (size_t i = 0; i < ta.after.size() || i < tb.after.size(); ++i) {
    if (i >= ta.after.size() || i >= tb.after.size())
      return why = "transition counts " + std::to_string(ta.after.size()) + " vs " +
                   std::to_string(tb.after.size()),
             false;
    const zone_transition &x = ta.after[i], &y = tb.after[i];
    if (!(x == y))
      return why = "transition " + std::to_string(i) + ": " + std::to_string(x.t) + " " +
                   describe(x.type) + " vs " + std::to_string(y.t) + " " + describe(y.type),
             false;
  }
  // The footer is compared last, so any differing transition is what why names.
  if (a.rule != b.rule) return why = "footer \"" + a.rule + "\" vs \"" + b.rule + "\"", false;
  return true;
}

bool merge_trees(const std::string &package, const std::string &main_tree,
                 const std::string &rearguard_tree, const std::string &out, MergeReport &report,
                 std::string &error) {
  namespace fs = std::filesystem;
  std::vector<zone_file> pkg, main_form, rear_form;
  if (!read_tree(package, pkg, error) || !read_tree(main_tree, main_form, error) ||
      !read_tree(rearguard_tree, rear_form, error))
    return false;
  const auto mains = by_name(main_form), rears = by_name(rear_form);

  report = MergeReport{};
  std::vector<std::pair<std::string, fs::path>> sources;  // zone name -> file to take
  // The package file is taken when the source lacks either form or both forms are identical;
  // otherwise the rearguard file, but only after the proof below.
  for (const zone_file &z : pkg) {
    const auto m = mains.find(z.name), r = rears.find(z.name);
    if (m == mains.end() || r == rears.end()) {
      report.package_only.push_back(z.name);
      sources.emplace_back(z.name, fs::path(package) / z.name);
      continue;
    }
    if (same_zone(*m->second, *r->second)) {
      sources.emplace_back(z.name, fs::path(package) / z.name);
      continue;
    }
    std::string why;
    // The source's main form goes first, so why reads "main vs package".
    if (!agree_from(*m->second, z, kMergeSince, why))
      return error = z.name + ": its main and rearguard forms differ, and the package's data " +
                     "disagree with the source's main form from 2014 on (" + why +
                     "), so its rearguard form cannot be taken from the source",
             false;
    report.from_rearguard.push_back(z.name);
    sources.emplace_back(z.name, fs::path(rearguard_tree) / z.name);
  }

  // Build beside the target and swap it in whole, so a failure leaves no tree.
  const fs::path target(out), tmp = target.string() + ".tmp";
  std::error_code ec;
  // Clears any leftover from an earlier run; failures here are only recorded in ec.
  fs::remove_all(tmp, ec);
  for (const auto &[name, from] : sources) {
    const fs::path to = tmp / name;
    fs::create_directories(to.parent_path(), ec);
    if (ec || !fs::copy_file(from, to, ec))
      return error = "cannot write " + to.string() + ": " + ec.message(), fs::remove_all(tmp, ec), false;
  }
  // Only the rename's error code is checked; the outcome of removing the old target is not.
  fs::remove_all(target, ec);
  fs::rename(tmp, target, ec);
  if (ec) return error = "cannot replace " + out + ": " + ec.message(), false;
  return true;
}

}  // namespace tzgen

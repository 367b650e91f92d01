// Reading the inputs and laying out the zone tables, with every check the
// engine's invariants need: an engine that trusts its tables can only be as
// sound as the generator that refuses bad ones.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tz/tz.h"
#include "tz/internal/tz_posix.h"
#include "tzgen/tzgen.h"

namespace tzgen {
namespace {

// The limits of the tables' fields, each named once and quoted from here in
// the messages that refuse a tree beyond them.
constexpr int64_t kMaxStored = UINT32_MAX;     // TZ_TR_T is unsigned 32-bit
constexpr size_t kMax16 = UINT16_MAX;          // counts, indexes and pool positions of 16 bits
constexpr size_t kMaxName = 32, kMaxRule = 44, kMaxAbbr = 5, kMaxWinId = 31;
std::string n(size_t v) { return std::to_string(v); }
static_assert(kMaxName <= TZ_NAME_MAX, "every name of the tables must be one that tz_find looks up");
static_assert(kMaxWinId < TZ_NAME_SIZE, "every Windows id must fit the host's id area");

uint32_t be32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

int64_t be64(const unsigned char *p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

// The six counts of a TZif header, unsigned as the format defines them.
struct Counts {
  uint32_t isut, isstd, leap, time, type, chars;
};

constexpr size_t kHeader = 44;

Counts read_counts(const unsigned char *header) {
  const unsigned char *c = header + 20;
  return {be32(c), be32(c + 4), be32(c + 8), be32(c + 12), be32(c + 16), be32(c + 20)};
}

// Bytes of the data block that follows a header whose transition times take
// time_size bytes. Each count is below 2^32 and each factor at most 12, so the
// sum cannot overflow 64 bits; the caller compares it with what the file holds.
uint64_t block_size(const Counts &c, uint64_t time_size) {
  return uint64_t{c.time} * (time_size + 1) + uint64_t{c.type} * 6 + c.chars +
         uint64_t{c.leap} * (time_size + 4) + c.isstd + c.isut;
}

bool ascii(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x1f && c < 0x7f; });
}

// Interns s in pool (NUL-terminated strings back to back) and returns its position.
uint32_t intern(std::string &pool, std::map<std::string, uint32_t> &seen, const std::string &s) {
  auto it = seen.find(s);
  if (it != seen.end()) return it->second;
  const auto pos = static_cast<uint32_t>(pool.size());
  pool += s;
  pool += '\0';
  seen.emplace(s, pos);
  return pos;
}

}  // namespace

bool parse_tzif(const std::string &bytes, zone_file &zone, std::string &error) {
  // Every count and index is checked against the file's length before use:
  // the file is input, and a crafted one must be refused, not read past.
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
  const size_t size = bytes.size();
  if (size < kHeader || std::memcmp(p, "TZif", 4) != 0) return error = "not a TZif file", false;
  if (p[4] < '2') return error = "TZif version 1 has no 64-bit data; compile with zic -b fat", false;
  const uint64_t v1 = block_size(read_counts(p), 4);
  if (v1 > size - kHeader || size - kHeader - v1 < kHeader || std::memcmp(p + kHeader + v1, "TZif", 4) != 0)
    return error = "truncated TZif file", false;
  const size_t header2 = kHeader + static_cast<size_t>(v1), data = header2 + kHeader;
  const Counts c = read_counts(p + header2);
  if (c.type < 1 || c.type > 256 || c.chars < 1 || (c.isut != 0 && c.isut != c.type) ||
      (c.isstd != 0 && c.isstd != c.type))
    return error = "inconsistent TZif counts", false;
  const uint64_t block = block_size(c, 8);
  if (block > size - data) return error = "truncated TZif data", false;
  const size_t end = data + static_cast<size_t>(block);
  const unsigned char *times = p + data, *idx = times + size_t{c.time} * 8, *types = idx + c.time,
                      *chars = types + size_t{c.type} * 6;

  std::vector<local_type> lt(c.type);
  for (uint32_t i = 0; i < c.type; ++i) {
    const unsigned char *t = types + 6 * i;
    lt[i].off = static_cast<int32_t>(be32(t));
    lt[i].dst = t[4] ? 1 : 0;
    if (t[4] > 1) return error = "DST flag out of range", false;
    if (t[5] >= c.chars) return error = "abbreviation index out of range", false;
    const char *a = reinterpret_cast<const char *>(chars) + t[5];
    lt[i].abbr.assign(a, strnlen(a, c.chars - t[5]));
  }
  zone.initial = lt[0];
  zone.transitions.clear();
  zone.transitions.reserve(c.time);
  for (uint32_t i = 0; i < c.time; ++i) {
    if (idx[i] >= c.type) return error = "type index out of range", false;
    // A transition to the state already in force carries no fact. Some zic
    // releases write one at 2038-01-19T03:14:07Z in -b fat files and others
    // do not, so keeping it would tie the tables to the build machine's zic.
    const local_type &before = zone.transitions.empty() ? zone.initial : zone.transitions.back().type;
    if (lt[idx[i]] == before) continue;
    zone.transitions.push_back({be64(times + 8 * i), lt[idx[i]]});
  }
  // Footer: "\n" POSIX-TZ "\n".
  zone.rule.clear();
  if (end < size && p[end] == '\n') {
    const size_t close = bytes.find('\n', end + 1);
    if (close == std::string::npos) return error = "unterminated TZif footer", false;
    zone.rule = bytes.substr(end + 1, close - end - 1);
  }
  return true;
}

bool read_tree(const std::string &dir, std::vector<zone_file> &zones, std::string &error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), stop;
  if (ec) return error = dir + ": " + ec.message(), false;
  for (; it != stop; it.increment(ec)) {
    if (ec) return error = dir + ": " + ec.message(), false;
    // Lexical, not canonical: a symlinked zone keeps its own name.
    const std::string rel = it->path().lexically_relative(dir).generic_string();
    if (it->is_directory()) {
      if (rel == "right" || rel == "posix") it.disable_recursion_pending();
      continue;
    }
    if (rel == "posixrules" || rel == "localtime") continue;
    // An entry that cannot be read (a dangling link, no permission) could be
    // a zone: leaving it out would drop a name without a word.
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) return error = rel + ": cannot be opened", false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return error = rel + ": cannot be read", false;
    if (bytes.compare(0, 4, "TZif") != 0) continue;  // leap-second lists, .tab tables
    zone_file z;
    z.name = rel;
    if (!parse_tzif(bytes, z, error)) return error = rel + ": " + error, false;
    zones.push_back(std::move(z));
  }
  std::sort(zones.begin(), zones.end(),
            [](const zone_file &a, const zone_file &b) { return std::strcmp(a.name.c_str(), b.name.c_str()) < 0; });
  if (zones.empty()) return error = dir + ": no TZif files", false;
  return true;
}

bool read_windows_map(const std::string &path, std::vector<win_pair> &pairs, std::string &error) {
  std::ifstream in(path);
  if (!in) return error = path + ": cannot open", false;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
      return error = path + ":" + std::to_string(n) + ": expected \"id<TAB>zone\"", false;
    pairs.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return true;
}

namespace {

// The interned strings of a table set under construction, by pool.
struct pool_index {
  std::map<std::string, uint32_t> rules, abbrs, names;
  std::map<uint32_t, size_t> rule_index;  // rule_pos -> index in out.rules
};

// One zone's row, its stored entries and its rule, appended to out.
bool add_zone(const zone_file &z, pool_index &pools, table_set &out, std::string &error) {
  if (z.name.empty() || z.name.size() > kMaxName || !ascii(z.name))
    return error = "zone name \"" + z.name + "\" is empty, longer than " + n(kMaxName) + " characters or not ASCII", false;
  if (z.rule.size() > kMaxRule || !ascii(z.rule))
    return error = z.name + ": rule \"" + z.rule + "\" is longer than " + n(kMaxRule) + " characters or not ASCII", false;
  const tz_posix rule = pz_read(z.rule.c_str());
  if (!z.rule.empty() && rule.kind == PZ_UNUSABLE)
    return error = z.name + ": rule \"" + z.rule + "\" does not read as a usable POSIX TZ rule", false;

  tz_zone_rec row{};
  row.name_pos = intern(out.name_pool, pools.names, z.name);
  row.rule_pos = intern(out.rule_pool, pools.rules, z.rule);
  // Each distinct rule string is read here, once, in pool order.
  auto [read, is_new] = pools.rule_index.try_emplace(row.rule_pos, out.rules.size());
  if (is_new) out.rules.push_back(rule);
  if (read->second > kMax16) return error = "more than " + n(kMax16 + 1) + " distinct rule strings", false;
  out.zone_rule.push_back(static_cast<uint16_t>(read->second));
  row.has_rule = z.rule.empty() ? 0 : 1;
  row.tr_first = static_cast<uint32_t>(out.tr_t.size());
  local_type base = z.initial;
  size_t count = 0;
  auto abbr_pos = [&](const local_type &t, uint16_t &pos) {
    if (t.abbr.size() > kMaxAbbr || !ascii(t.abbr))
      return error = z.name + ": abbreviation \"" + t.abbr + "\" is longer than " + n(kMaxAbbr) + " characters or not ASCII", false;
    pos = static_cast<uint16_t>(intern(out.abbr_pool, pools.abbrs, t.abbr));
    return true;
  };
  for (const zone_transition &tr : z.transitions) {
    if (tr.t < TZ_EPOCH) {
      base = tr.type;
      continue;
    }
    if (tr.t - TZ_EPOCH > kMaxStored)
      return error = z.name + ": a transition lies beyond " + n(kMaxStored) + " seconds after 2015-01-01", false;
    uint16_t pos = 0;
    if (!abbr_pos(tr.type, pos)) return false;
    out.tr_t.push_back(static_cast<uint32_t>(tr.t - TZ_EPOCH));
    out.tr_off.push_back(tr.type.off);
    out.tr_dst.push_back(tr.type.dst);
    out.tr_abbr.push_back(pos);
    ++count;
  }
  if (count > kMax16) return error = z.name + ": more than " + n(kMax16) + " entries", false;
  if (count == 0 && rule.kind == PZ_STD_DST) return error = z.name + ": a daylight-saving rule but no entries", false;
  if (!abbr_pos(base, row.base_abbr)) return false;
  row.tr_count = static_cast<uint16_t>(count);
  row.base_off = base.off;
  row.base_dst = base.dst;
  out.zones.push_back(row);
  return true;
}

// zic writes rising times; the engine's binary search depends on it.
bool check_rising_times(const table_set &out, std::string &error) {
  for (const tz_zone_rec &row : out.zones)
    for (uint32_t j = row.tr_first + 1; j < row.tr_first + row.tr_count; ++j)
      if (out.tr_t[j] <= out.tr_t[j - 1])
        return error = std::string(out.name_pool.c_str() + row.name_pos) + ": transition times do not rise", false;
  return true;
}

// The Windows ids, sorted, each mapped to a zone of the table.
bool add_windows_map(std::vector<win_pair> pairs, const pool_index &pools, table_set &out, std::string &error) {
  std::sort(pairs.begin(), pairs.end(),
            [](const win_pair &a, const win_pair &b) { return std::strcmp(a.id.c_str(), b.id.c_str()) < 0; });
  std::map<std::string, uint32_t> win_seen;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const win_pair &w = pairs[i];
    if (i > 0 && pairs[i - 1].id == w.id) return error = "Windows id \"" + w.id + "\" is mapped twice", false;
    if (w.id.size() > kMaxWinId || !ascii(w.id))
      return error = "Windows id \"" + w.id + "\" is longer than " + n(kMaxWinId) + " characters or not ASCII", false;
    auto target = pools.names.find(w.zone);
    if (target == pools.names.end())
      return error = "Windows id \"" + w.id + "\" maps to \"" + w.zone + "\", which is not a zone name", false;
    const uint32_t pos = intern(out.win_pool, win_seen, w.id);
    out.win.emplace_back(static_cast<uint16_t>(pos), target->second);
  }
  return true;
}

}  // namespace

bool build_tables(std::vector<zone_file> zones, std::vector<win_pair> pairs, table_set &out,
                  std::string &error) {
  out = table_set{};
  if (zones.size() > static_cast<size_t>(TZ_ZONE_CAPACITY))
    return error = "more than " + n(TZ_ZONE_CAPACITY) + " zones", false;
  pool_index pools;
  for (size_t i = 0; i < zones.size(); ++i) {
    if (i > 0 && std::strcmp(zones[i - 1].name.c_str(), zones[i].name.c_str()) >= 0)
      return error = "zone names out of order or repeated at " + zones[i].name, false;
    if (!add_zone(zones[i], pools, out, error)) return false;
  }
  if (!check_rising_times(out, error) || !add_windows_map(std::move(pairs), pools, out, error)) return false;
  if (out.abbr_pool.size() > kMax16) return error = "the abbreviation pool outgrows " + n(kMax16) + " bytes", false;
  if (out.win_pool.size() > kMax16) return error = "the Windows-id pool outgrows " + n(kMax16) + " bytes", false;
  return true;
}

}  // namespace tzgen

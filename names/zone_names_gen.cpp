// zone_names_gen: writes names/zone_names_data.cpp, the data the resolver
// looks names up in, from the engine's tables (linked in), the tz release's
// tables and links, and CLDR's English exemplar cities and metazones.
//
//   zone_names_gen --tab DIR --source DIR [--package-links FILE] --cldr DIR
//                  --inputs TEXT --command TEXT --out FILE
//
// --tab: the folder of zone1970.tab, zone.tab and iso3166.tab. --source: the
// tz source files (africa, ..., backward), whose Link lines are the tz
// project's own links. --package-links: a tzdata.zi whose L lines are the
// links of the package the tables were compiled from (which keeps some of
// those zones apart, with their history before 1970); names are followed
// through it first. --cldr: CLDR's common/ folder (main/root.xml,
// main/en.xml, supplemental/metaZones.xml and supplementalData.xml, whose
// populations rank the zones a name may mean). --inputs names them in the
// first line of the output; --command is how to regenerate it.
//
// Exits 1 with a message on standard error when an input cannot be read or
// the data would break an invariant the resolver relies on; nothing is
// written then.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "names/name_fold.h"
#include "names/zone_names_data.h"
#include "tz/internal/tz_tables.h"
#include "tz/tz.h"

namespace {

// The first year whose abbreviations and metazones count: the tables' origin.
const char *const FROM_DATE = "2015-01-01";

struct failure {
  std::string what;
};

[[noreturn]] void fail(const std::string &what) { throw failure{what}; }

std::vector<std::string> read_lines(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) fail("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> split(const std::string &line, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (const char c : line) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> words(const std::string &line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The value of attribute name in an XML line, decoded; empty when absent.
std::string xml_decode(std::string s) {
  static const std::pair<const char *, const char *> entities[] = {
      {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto &[from, to] : entities) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
      s.replace(at, std::strlen(from), to);
      at += std::strlen(to);
    }
  }
  return s;
}
std::string attribute(const std::string &line, const std::string &name) {
  const std::string lead = " " + name + "=\"";
  const size_t at = line.find(lead);
  if (at == std::string::npos) return "";
  const size_t start = at + lead.size();
  const size_t end = line.find('"', start);
  if (end == std::string::npos) return "";
  return xml_decode(line.substr(start, end - start));
}
// The text of element tag (without attributes) in a line; empty when absent.
std::string element(const std::string &line, const std::string &tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t a = line.find(open);
  if (a == std::string::npos) return "";
  const size_t b = line.find(close, a);
  if (b == std::string::npos) return "";
  return xml_decode(line.substr(a + open.size(), b - a - open.size()));
}

std::string folded(const std::string &text) {
  char key[NAME_FOLD_MAX + 1];
  if (name_fold(text, key) < 0) fail("\"" + text + "\" has no key (too long, or a control byte)");
  return key;
}

struct entry {
  std::string key;
  int zone;
  int how;
};

struct generator {
  // The engine's directory.
  std::vector<std::string> names;
  std::map<std::string, int> index;
  // Groups: per zone, the index of its group's name.
  std::vector<int> group;
  std::vector<int> group_size;
  // zone1970.tab's zones in file order, and the country each is in (the
  // first of its line's codes).
  std::map<std::string, int> zone1970_line;
  std::map<std::string, std::string> zone1970_country;
  // People living in each country, as CLDR counts them.
  std::map<std::string, long long> population;
  // Metazones in force from 2015 on, per zone; the golden zone of each.
  std::vector<std::set<std::string>> metazones;
  std::map<std::string, int> golden;
  std::vector<entry> entries;

  int zone_index(const std::string &name, const std::string &where) const {
    const auto it = index.find(name);
    if (it == index.end()) fail(where + " names " + name + ", which the tables do not hold");
    return it->second;
  }

  void read_directory() {
    const int n = tz_count();
    if (n != TZ_ZONE_COUNT || n > 0xFFFF) fail("the engine's directory does not match its tables");
    for (int i = 0; i < n; ++i) {
      names.emplace_back(tz_name_at(i));
      if (names.back() != TZ_NAME_POOL + TZ_ZONES[i].name_pos) fail("directory order differs from the tables'");
      index[names.back()] = i;
    }
  }

  static std::map<std::string, std::string> links_of(const std::vector<std::string> &lines, const std::string &tag) {
    std::map<std::string, std::string> links;
    for (const auto &line : lines) {
      const auto w = words(line);
      if (w.size() == 3 && w[0] == tag) links[w[2]] = w[1];
    }
    return links;
  }

  void read_groups(const std::string &tab, const std::string &source, const std::string &package_links) {
    int line_no = 0;
    for (const auto &line : read_lines(tab + "/zone1970.tab")) {
      if (line.empty() || line[0] == '#') continue;
      const auto f = split(line, '\t');
      if (f.size() < 3) fail("zone1970.tab: malformed line: " + line);
      zone_index(f[2], "zone1970.tab");
      zone1970_line[f[2]] = line_no++;
      zone1970_country[f[2]] = f[0].substr(0, f[0].find(','));
    }
    std::vector<std::string> source_lines;
    for (const char *file : {"africa", "antarctica", "asia", "australasia", "europe", "northamerica",
                             "southamerica", "etcetera", "backward", "factory"})
      for (auto &line : read_lines(source + "/" + file)) source_lines.push_back(std::move(line));
    const auto tz_links = links_of(source_lines, "Link");
    const auto pkg_links =
        package_links.empty() ? std::map<std::string, std::string>{} : links_of(read_lines(package_links), "L");

    group.assign(names.size(), -1);
    group_size.assign(names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string n = names[i];
      if (auto it = pkg_links.find(n); it != pkg_links.end()) n = it->second;
      if (!zone1970_line.count(n))
        if (auto it = tz_links.find(n); it != tz_links.end()) n = it->second;
      const bool own = n.rfind("Etc/", 0) == 0 || n == "Factory";
      if (!zone1970_line.count(n) && !own) fail(names[i] + " is no zone of zone1970.tab, nor linked to one");
      group[i] = zone_index(n, "the links");
      ++group_size[static_cast<size_t>(group[i])];
    }
  }

  void read_metazones(const std::string &cldr) {
    metazones.assign(names.size(), {});
    std::string zone;
    for (const auto &line : read_lines(cldr + "/supplemental/metaZones.xml")) {
      if (line.find("<timezone ") != std::string::npos) zone = attribute(line, "type");
      if (line.find("</timezone>") != std::string::npos) zone.clear();
      if (line.find("<usesMetazone ") != std::string::npos && !zone.empty()) {
        const std::string to = attribute(line, "to");
        if (!to.empty() && to < FROM_DATE) continue;
        if (const auto it = index.find(zone); it != index.end())
          metazones[static_cast<size_t>(it->second)].insert(attribute(line, "mzone"));
      }
      if (line.find("<mapZone ") != std::string::npos && attribute(line, "territory") == "001") {
        const auto it = index.find(attribute(line, "type"));
        if (it != index.end()) golden[attribute(line, "other")] = it->second;
      }
    }
    if (golden.empty()) fail("metaZones.xml: no golden zones");
    for (const auto &line : read_lines(cldr + "/supplemental/supplementalData.xml"))
      if (line.find("<territory ") != std::string::npos && !attribute(line, "population").empty())
        population[attribute(line, "type")] = std::stoll(attribute(line, "population"));
    if (population.empty()) fail("supplementalData.xml: no populations");
  }

  // How likely a group is meant among those that share a key, best first.
  // A group holding the golden zone of a metazone of its own comes first,
  // by how many of the groups in question that metazone covers, then by the
  // population of its country. The rest follow by how many names the group
  // has (the zones many places were merged into), then by population. Last,
  // zone1970.tab's order.
  struct rank {
    int weight, size, line;
    long long people;
    std::string name;
    bool operator<(const rank &o) const {
      if (weight != o.weight) return weight > o.weight;
      if (weight > 0 && people != o.people) return people > o.people;
      if (size != o.size) return size > o.size;
      if (people != o.people) return people > o.people;
      if (line != o.line) return line < o.line;
      return name < o.name;
    }
  };
  // Per group (by its name's index): the metazones of its zones.
  std::vector<std::set<std::string>> group_mz;
  std::set<int> all_groups;
  void gather_groups() {
    group_mz.assign(names.size(), {});
    for (size_t i = 0; i < names.size(); ++i) {
      group_mz[static_cast<size_t>(group[i])].insert(metazones[i].begin(), metazones[i].end());
      all_groups.insert(group[i]);
    }
  }
  const std::set<std::string> &group_metazones(int g) const { return group_mz[static_cast<size_t>(g)]; }
  rank rank_of(int g, const std::set<int> &among) const {
    int weight = 0;
    for (const auto &m : group_metazones(g)) {
      const auto it = golden.find(m);
      if (it == golden.end() || group[static_cast<size_t>(it->second)] != g) continue;
      int covered = 0;
      for (const int h : among) covered += group_metazones(h).count(m) ? 1 : 0;
      weight = std::max(weight, covered);
    }
    const std::string &name = names[static_cast<size_t>(g)];
    const auto line = zone1970_line.find(name);
    const auto country = zone1970_country.find(name);
    const auto people = country == zone1970_country.end() ? population.end() : population.find(country->second);
    return {weight, group_size[static_cast<size_t>(g)], line == zone1970_line.end() ? 1 << 20 : line->second,
            people == population.end() ? 0 : people->second, name};
  }

  void add(const std::string &text, int zone, int how) { entries.push_back({folded(text), zone, how}); }

  void read_names() {
    for (size_t i = 0; i < names.size(); ++i) {
      const int z = static_cast<int>(i);
      add(names[i], z, ZN_NAME);
      const size_t slash = names[i].rfind('/');
      if (slash != std::string::npos && names[i].rfind("Etc/", 0) != 0)
        add(names[i].substr(slash + 1), z, ZN_CITY);
    }
    for (int k = 0; k < TZ_WIN_COUNT; ++k)
      add(TZ_WIN_POOL + TZ_WIN_ZONES[k].win_pos,
          zone_index(TZ_NAME_POOL + TZ_WIN_ZONES[k].zone_pos, "the Windows map"), ZN_WINDOWS);
  }

  void read_exemplars(const std::string &cldr) {
    std::map<std::string, std::string> city;
    for (const char *locale : {"root", "en"}) {
      std::string zone;
      for (const auto &line : read_lines(cldr + "/main/" + locale + ".xml")) {
        if (line.find("<zone ") != std::string::npos) zone = attribute(line, "type");
        if (line.find("</zone>") != std::string::npos) zone.clear();
        const std::string text = element(line, "exemplarCity");
        if (!zone.empty() && !text.empty()) city[zone] = text;
      }
    }
    if (city.empty()) fail("CLDR: no exemplar cities");
    for (const auto &[zone, text] : city) {
      if (zone == "Etc/Unknown") continue;
      const int z = zone_index(zone, "CLDR's exemplar cities");
      if (folded(text) != folded(zone.substr(zone.rfind('/') + 1))) add(text, z, ZN_EXEMPLAR);
    }
  }

  void read_countries(const std::string &tab) {
    std::map<std::string, std::vector<int>> zones_of;
    for (const auto &line : read_lines(tab + "/zone.tab")) {
      if (line.empty() || line[0] == '#') continue;
      const auto f = split(line, '\t');
      if (f.size() < 3) fail("zone.tab: malformed line: " + line);
      zones_of[f[0]].push_back(zone_index(f[2], "zone.tab"));
    }
    for (const auto &line : read_lines(tab + "/iso3166.tab")) {
      if (line.empty() || line[0] == '#') continue;
      const auto f = split(line, '\t');
      if (f.size() < 2) fail("iso3166.tab: malformed line: " + line);
      const auto it = zones_of.find(f[0]);
      if (it == zones_of.end()) continue;
      std::vector<std::string> spellings{f[1]};
      // "Korea (South)" is also "Korea", "Britain (UK)" also "Britain".
      if (const size_t paren = f[1].find(" ("); paren != std::string::npos) spellings.push_back(f[1].substr(0, paren));
      for (const auto &s : spellings)
        for (const int z : it->second) add(s, z, ZN_COUNTRY);
    }
  }

  void read_abbreviations() {
    std::map<std::string, std::set<int>> users;
    for (size_t i = 0; i < names.size(); ++i) {
      const tz_zone_rec &r = TZ_ZONES[i];
      std::vector<uint16_t> abbrs{r.base_abbr};
      for (uint32_t k = r.tr_first; k < r.tr_first + r.tr_count; ++k) abbrs.push_back(TZ_TR_ABBR[k]);
      for (const uint16_t a : abbrs) {
        const std::string text = TZ_ABBR_POOL + a;
        const char c = text.empty() ? '\0' : text[0];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) users[text].insert(group[i]);
      }
    }
    for (const auto &[text, groups] : users) {
      std::vector<std::pair<rank, int>> ranked;
      for (const int g : groups) ranked.emplace_back(rank_of(g, groups), g);
      std::sort(ranked.begin(), ranked.end());
      for (const auto &[r, g] : ranked) add(text, g, ZN_ABBREVIATION);
    }
  }

  // Entries sorted by key and tier; within tier 1 by the rank of the group
  // among the groups that key reaches, then by how the name fits. Repeats
  // of a zone under one key and tier are dropped (the first how stays).
  void order() {
    std::map<std::string, std::set<int>> tier1_groups;
    for (const auto &e : entries)
      if (zn_tier(static_cast<uint8_t>(e.how)) == 1) tier1_groups[e.key].insert(group[static_cast<size_t>(e.zone)]);
    std::map<std::pair<std::string, int>, rank> ranks;
    for (const auto &[key, groups] : tier1_groups)
      for (const int g : groups) ranks.emplace(std::make_pair(key, g), rank_of(g, groups));
    std::stable_sort(entries.begin(), entries.end(), [&](const entry &a, const entry &b) {
      if (a.key != b.key) return a.key < b.key;
      const int ta = zn_tier(static_cast<uint8_t>(a.how)), tb = zn_tier(static_cast<uint8_t>(b.how));
      if (ta != tb) return ta < tb;
      if (ta != 1) return false;
      const int ga = group[static_cast<size_t>(a.zone)], gb = group[static_cast<size_t>(b.zone)];
      if (ga != gb) return ranks.at({a.key, ga}) < ranks.at({b.key, gb});
      if (a.how != b.how) return a.how < b.how;
      return a.zone < b.zone;
    });
    std::vector<entry> kept;
    std::set<std::tuple<std::string, int, int>> seen;
    for (const auto &e : entries)
      if (seen.insert({e.key, zn_tier(static_cast<uint8_t>(e.how)), e.zone}).second) kept.push_back(e);
    entries = std::move(kept);
  }
};

std::string c_string(const std::string &s) {
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

const char *how_name(int how) {
  static const char *const n[] = {"name", "Windows id", "city", "exemplar city", "country", "abbreviation"};
  return n[how];
}

std::string emit(const generator &g, const std::string &inputs, const std::string &command) {
  // The pool: each key once, in key order.
  std::map<std::string, size_t> pos;
  std::string pool_text;
  size_t pool_size = 0;
  for (const auto &e : g.entries) {
    if (pos.count(e.key)) continue;
    pos[e.key] = pool_size;
    pool_size += e.key.size() + 1;
    pool_text += "    \"" + c_string(e.key) + "\\0\"\n";
  }
  if (pool_size > 0xFFFF) fail("the key pool outgrows 16-bit positions");

  // Suggestions: the names and cities, each as the name it resolves to (a
  // city several zones fit, as each zone's group name), one per key and
  // group, most likely groups first.
  struct near_row {
    generator::rank r;
    std::string key;
    int zone;
  };
  std::vector<near_row> near;
  std::set<std::pair<std::string, int>> near_seen;
  for (size_t first = 0, last = 0; first < g.entries.size(); first = last) {
    const entry &head = g.entries[first];
    const int tier = zn_tier(static_cast<uint8_t>(head.how));
    last = first;
    std::set<int> groups;
    int answered = -1;
    while (last < g.entries.size() && g.entries[last].key == head.key &&
           zn_tier(static_cast<uint8_t>(g.entries[last].how)) == tier) {
      const entry &e = g.entries[last++];
      const int grp = g.group[static_cast<size_t>(e.zone)];
      groups.insert(grp);
      if (answered < 0 || e.zone == grp) answered = e.zone;
    }
    for (size_t k = first; k < last; ++k) {
      const entry &e = g.entries[k];
      if (e.how != ZN_NAME && e.how != ZN_CITY && e.how != ZN_EXEMPLAR) continue;
      const int grp = g.group[static_cast<size_t>(e.zone)];
      const int zone = groups.size() == 1 ? answered : grp;
      if (!near_seen.insert({e.key, grp}).second) continue;
      near.push_back({g.rank_of(grp, g.all_groups), e.key, zone});
    }
  }
  std::stable_sort(near.begin(), near.end(), [](const near_row &a, const near_row &b) {
    if (a.r.name != b.r.name) return a.r < b.r;
    return a.key < b.key;
  });

  std::ostringstream o;
  o << "// Generated by zone_names_gen from " << inputs << "; do not edit.\n";
  o << "// Regenerate with: " << command << "\n";
  o << "// " << g.names.size() << " zones, " << g.entries.size() << " keys, " << near.size()
    << " suggestion keys.\n\n";
  o << "#include \"names/zone_names_data.h\"\n\n";
  o << "const int ZN_ZONE_COUNT = " << g.names.size() << ";\n";
  o << "const int ZN_KEY_COUNT = " << g.entries.size() << ";\n";
  o << "const int ZN_NEAR_COUNT = " << near.size() << ";\n\n";
  o << "const uint16_t ZN_ZONE_GROUP[] = {\n";
  for (size_t i = 0; i < g.names.size(); ++i)
    o << "    " << g.group[i] << ",  // " << g.names[i] << " -> " << g.names[static_cast<size_t>(g.group[i])] << "\n";
  o << "};\n\n";
  o << "const zn_key ZN_KEYS[] = {\n    // key_pos, zone, how\n";
  for (const auto &e : g.entries)
    o << "    {" << pos[e.key] << ", " << e.zone << ", " << e.how << "},  // " << e.key << " -> "
      << g.names[static_cast<size_t>(e.zone)] << " (" << how_name(e.how) << ")\n";
  o << "};\n\n";
  o << "const zn_near ZN_NEAR[] = {\n    // key_pos, zone, len, mask\n";
  for (const auto &n : near)
    o << "    {" << pos[n.key] << ", " << n.zone << ", " << n.key.size() << ", 0x" << std::hex
      << name_fold_mask(n.key) << std::dec << "},  // " << n.key << " -> " << g.names[static_cast<size_t>(n.zone)]
      << "\n";
  o << "};\n\n";
  o << "const char ZN_KEY_POOL[] =\n" << pool_text << "    \"\";\n";
  return o.str();
}

bool option(int argc, char **argv, int &i, const char *name, std::string &value) {
  if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::string tab, source, package_links, cldr, inputs, command, out;
  for (int i = 1; i < argc; ++i) {
    if (option(argc, argv, i, "--tab", tab) || option(argc, argv, i, "--source", source) ||
        option(argc, argv, i, "--package-links", package_links) || option(argc, argv, i, "--cldr", cldr) ||
        option(argc, argv, i, "--inputs", inputs) || option(argc, argv, i, "--command", command) ||
        option(argc, argv, i, "--out", out))
      continue;
    std::fprintf(stderr, "zone_names_gen: unknown option %s\n", argv[i]);
    return 2;
  }
  if (tab.empty() || source.empty() || cldr.empty() || inputs.empty() || command.empty() || out.empty()) {
    std::fprintf(stderr,
                 "usage: zone_names_gen --tab DIR --source DIR [--package-links FILE] --cldr DIR"
                 " --inputs TEXT --command TEXT --out FILE\n");
    return 2;
  }
  generator g;
  std::string text;
  try {
    g.read_directory();
    g.read_groups(tab, source, package_links);
    g.read_metazones(cldr);
    g.gather_groups();
    g.read_names();
    g.read_exemplars(cldr);
    g.read_countries(tab);
    g.read_abbreviations();
    g.order();
    text = emit(g, inputs, command);
  } catch (const failure &f) {
    std::fprintf(stderr, "zone_names_gen: %s\n", f.what.c_str());
    return 1;
  }
  const std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f.flush()) {
      std::fprintf(stderr, "zone_names_gen: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "zone_names_gen: cannot replace %s\n", out.c_str());
    return 1;
  }
  std::printf("zone_names_gen: %zu zones, %zu keys -> %s\n", g.names.size(), g.entries.size(), out.c_str());
  return 0;
}

// The zone-name resolver: each of its steps by a table of cases, the
// ranking of what a name may mean, the keys and offsets it reads, its data's
// invariants, and input of every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "names/name_fold.h"
#include "names/offset_text.h"
#include "names/suggest.h"
#include "names/zone_names.h"
#include "names/zone_names_data.h"
#include "tz/tz.h"

namespace {

// Copies `count` C strings into std::strings so candidate lists can be compared and searched;
// `names` must hold at least `count` entries.
std::vector<std::string> list(const char *const *names, int count) { return {names, names + count}; }

// Turns a kind into text so a failed ASSERT_EQ prints a name instead of a number. "?" covers any
// value outside the listed enumerators.
std::string kind_name(zone_name_kind k) {
  switch (k) {
    case zone_name_kind::exact: return "exact";
    case zone_name_kind::unique: return "unique";
    case zone_name_kind::fixed_offset: return "fixed_offset";
    case zone_name_kind::ambiguous: return "ambiguous";
    case zone_name_kind::unknown: return "unknown";
  }
  return "?";
}

// What a resolution must say; a null field is not checked.
struct named_case {
  const char *asked;
  zone_name_kind kind;
  const char *zone_name;
  // Which step produced the answer, such as "letter case" or "city"; null skips this check.
  const char *matched_by;
};

// The kind is asserted first and the zone asserted non-null, so a failing case stops before
// tz_zone_name sees a null. The name is checked both as returned and as the zone reports it, so
// the two must agree. An exact kind needs a null matched_by even when the case leaves it
// unchecked. Every named answer carries no candidates and no suggestions.
void expect_named(const named_case &c) {
  SCOPED_TRACE(c.asked);
  const zone_resolution r = zone_resolve(c.asked);
  ASSERT_EQ(kind_name(r.kind), kind_name(c.kind));
  ASSERT_NE(r.zone, nullptr);
  EXPECT_STREQ(r.zone_name, c.zone_name);
  EXPECT_STREQ(tz_zone_name(r.zone), c.zone_name);
  if (c.matched_by) {
    EXPECT_STREQ(r.matched_by, c.matched_by);
  }
  if (c.kind == zone_name_kind::exact) {
    EXPECT_EQ(r.matched_by, nullptr);
  }
  EXPECT_EQ(r.candidate_count, 0);
  EXPECT_EQ(r.suggestion_count, 0);
}

}  // namespace

TEST(ZoneNames, ExactNamesAnswerAsGiven) {
  const named_case cases[] = {
      {"America/New_York", zone_name_kind::exact, "America/New_York", nullptr},
      {"US/Eastern", zone_name_kind::exact, "US/Eastern", nullptr},  // a link keeps its name
      {"EST", zone_name_kind::exact, "EST", nullptr},                // legacy zone, not the abbreviation
      {"Asia/Calcutta", zone_name_kind::exact, "Asia/Calcutta", nullptr},
      {"Etc/GMT-3", zone_name_kind::exact, "Etc/GMT-3", nullptr},    // the tz database's own sign
      {"UTC", zone_name_kind::exact, "UTC", nullptr},
      {"GMT", zone_name_kind::exact, "GMT", nullptr},
      {"Iceland", zone_name_kind::exact, "Iceland", nullptr},
  };
  for (const auto &c : cases) expect_named(c);
}

// Each row names the step that found the single zone: folding of case and spaces, the Windows id
// map, city, or country.
TEST(ZoneNames, OneZoneFits) {
  const named_case cases[] = {
      // The same name in another letter case, or with spaces for underscores.
      {"america/new_york", zone_name_kind::unique, "America/New_York", "letter case"},
      {"AMERICA/NEW_YORK", zone_name_kind::unique, "America/New_York", "letter case"},
      {"America/New York", zone_name_kind::unique, "America/New_York", "letter case"},
      {"  us/eastern ", zone_name_kind::unique, "US/Eastern", "letter case"},
      {"asia/calcutta", zone_name_kind::unique, "Asia/Calcutta", "letter case"},
      {"etc/gmt-3", zone_name_kind::unique, "Etc/GMT-3", "letter case"},
      {"est", zone_name_kind::unique, "EST", "letter case"},
      {"america/port au prince", zone_name_kind::unique, "America/Port-au-Prince", "letter case"},
      // Windows ids in any case, answered as the map names them.
      {"Eastern Standard Time", zone_name_kind::unique, "America/New_York", "Windows id"},
      {"w. europe standard time", zone_name_kind::unique, "Europe/Berlin", "Windows id"},
      {"INDIA STANDARD TIME", zone_name_kind::unique, "Asia/Calcutta", "Windows id"},
      {"Greenwich Standard Time", zone_name_kind::unique, "Atlantic/Reykjavik", "Windows id"},
      // Cities: the last part of a name, CLDR's English exemplar city, with
      // or without accents.
      {"London", zone_name_kind::unique, "Europe/London", "city"},
      {"new york", zone_name_kind::unique, "America/New_York", "city"},
      {"São Paulo", zone_name_kind::unique, "America/Sao_Paulo", "city"},
      {"Sao Paulo", zone_name_kind::unique, "America/Sao_Paulo", "city"},
      {"Zürich", zone_name_kind::unique, "Europe/Zurich", "city"},
      {"ZURICH", zone_name_kind::unique, "Europe/Zurich", "city"},
      {"Kyiv", zone_name_kind::unique, "Europe/Kyiv", "city"},
      {"Kiev", zone_name_kind::unique, "Europe/Kiev", "city"},
      {"Kolkata", zone_name_kind::unique, "Asia/Kolkata", "city"},
      {"Calcutta", zone_name_kind::unique, "Asia/Calcutta", "city"},
      {"Ho Chi Minh City", zone_name_kind::unique, "Asia/Saigon", "city"},
      {"Asunción", zone_name_kind::unique, "America/Asuncion", "city"},
      {"St. John’s", zone_name_kind::unique, "America/St_Johns", "city"},
      {"Dar es Salaam", zone_name_kind::unique, "Africa/Dar_es_Salaam", "city"},
      {"Port-au-Prince", zone_name_kind::unique, "America/Port-au-Prince", "city"},
      {"Nuuk", zone_name_kind::unique, "America/Nuuk", "city"},
      // Several names of one zone: zone1970.tab's name where it fits,
      // otherwise the name that fits.
      {"Buenos Aires", zone_name_kind::unique, "America/Argentina/Buenos_Aires", "city"},
      {"reykjavik", zone_name_kind::unique, "Atlantic/Reykjavik", "city"},
      // A country with one zone.
      {"India", zone_name_kind::unique, "Asia/Kolkata", "country"},
      {"norway", zone_name_kind::unique, "Europe/Oslo", "country"},
      {"Côte d'Ivoire", zone_name_kind::unique, "Africa/Abidjan", "country"},
  };
  for (const auto &c : cases) expect_named(c);
}

// Accepted offsets lie within ±14:00 with minutes below 60. "+0545" gives 5·3600 + 45·60 = 20700,
// and "+530" is read as 5:30 = 19800. "+14:01", "UTC+15" and "+05:60" are refused.
TEST(ZoneNames, Offsets) {
  struct {
    const char *asked;
    int seconds;  // INT32_MIN: unknown, with no suggestion
  } cases[] = {
      {"+05:30", 19800},   {"+0545", 20700},    {"UTC+2", 7200},      {"GMT-3", -10800},
      {"utc-09:30", -34200}, {"+5", 18000},     {"-03", -10800},      {"UTC +5:45", 20700},
      {"gmt+00:00", 0},        {"UT-1", -3600},     {"+530", 19800},      {"UTC\xE2\x88\x92" "3", -10800},
      {"+14:00", 50400},   {"-14:00", -50400},  {"+1400", 50400},     {"UTC-14", -50400},
      {"+14:01", INT32_MIN}, {"-14:30", INT32_MIN}, {"UTC+15", INT32_MIN}, {"+05:60", INT32_MIN},
      {"+99", INT32_MIN},  {"-2400", INT32_MIN},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    const zone_resolution r = zone_resolve(c.asked);
    // An offset out of range is reported unknown, and no zone name is offered instead.
    if (c.seconds == INT32_MIN) {
      EXPECT_EQ(kind_name(r.kind), "unknown");
      EXPECT_EQ(r.suggestion_count, 0);
    } else {
      // A fixed offset is answered by seconds alone, with no zone.
      EXPECT_EQ(kind_name(r.kind), "fixed_offset");
      EXPECT_EQ(r.offset_seconds, c.seconds);
      EXPECT_EQ(r.zone, nullptr);
    }
  }
  // Shapes that are not offsets at all.
  for (const char *text : {"+", "UTC+", "+5:3", "+12345", "5", "+5h", "UTC+2 Berlin", "+-5", "+05:30:00"}) {
    int seconds = 7;
    EXPECT_EQ(offset_text_read(text, &seconds), offset_text::none) << text;
    EXPECT_EQ(seconds, 7) << text;
  }
}

// `first` is order-sensitive and checks the leading candidates; `also` only checks presence
// anywhere. `more` is the expected more_candidates flag.
TEST(ZoneNames, AbbreviationsAndSharedNames) {
  struct {
    const char *asked;
    std::vector<std::string> first;    // the candidates that lead, in this order
    std::vector<std::string> also;     // further candidates, anywhere
    bool more;
  } cases[] = {
      {"IST", {"Asia/Kolkata", "Asia/Jerusalem", "Europe/Dublin"}, {}, false},
      {"ist", {"Asia/Kolkata", "Asia/Jerusalem", "Europe/Dublin"}, {}, false},
      {"CST", {"America/Chicago", "Asia/Shanghai"}, {"America/Havana", "Asia/Taipei"}, true},
      {"EDT", {"America/New_York"}, {"America/Toronto", "America/Detroit"}, true},
      {"CEST", {"Europe/Paris"}, {"Europe/Berlin", "Europe/Rome"}, true},
      {"KST", {"Asia/Seoul"}, {"Asia/Pyongyang"}, false},
      // Cities and countries that several zones fit.
      {"Eastern", {"America/New_York", "America/Toronto"}, {}, false},
      {"United States", {"America/New_York", "America/Chicago"}, {"America/Los_Angeles"}, true},
      {"korea", {"Asia/Seoul", "Asia/Pyongyang"}, {}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    const zone_resolution r = zone_resolve(c.asked);
    ASSERT_EQ(kind_name(r.kind), "ambiguous");
    EXPECT_EQ(r.zone, nullptr);
    const auto got = list(r.candidates, r.candidate_count);
    ASSERT_GE(got.size(), c.first.size());
    // Only the first c.first.size() candidates are compared; the cast matches the iterator's
    // signed difference type.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first);
    for (const auto &name : c.also) EXPECT_NE(std::find(got.begin(), got.end(), name), got.end()) << name;
    EXPECT_EQ(r.more_candidates, c.more);
    EXPECT_LE(r.candidate_count, ZONE_CANDIDATES_MAX);
    // Each candidate once, each a zone of zone1970.tab's naming (a group's name).
    const std::set<std::string> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size());
    for (const auto &name : got) {
      const tz_zone *z = tz_find(name.c_str());
      ASSERT_NE(z, nullptr) << name;
      // No two candidates may be zone_same, so a zone and a link to it never both appear in one
      // list.
      for (const auto &other : got) {
        if (other != name) {
          EXPECT_FALSE(zone_same(z, tz_find(other.c_str()))) << name << " " << other;
        }
      }
    }
  }
  // An abbreviation of one zone and its links only is an answer.
  const named_case unique[] = {
      {"JST", zone_name_kind::unique, "Asia/Tokyo", "abbreviation"},
      {"nzdt", zone_name_kind::unique, "Pacific/Auckland", "abbreviation"},
      {"SAST", zone_name_kind::unique, "Africa/Johannesburg", "abbreviation"},
      {"HKT", zone_name_kind::unique, "Asia/Hong_Kong", "abbreviation"},
  };
  for (const auto &c : unique) expect_named(c);
}

// Misspelled names give unknown with suggestions, best first, and the first suggestion is pinned
// here. Names with no close match give none.
TEST(ZoneNames, SuggestionsForNamesThatFitNothing) {
  struct {
    const char *asked;
    const char *first;  // null: no suggestion
  } cases[] = {
      {"Amercia/New_York", "America/New_York"},
      {"Europe/Lodnon", "Europe/London"},
      {"europe/londn", "Europe/London"},
      {"Lodnon", "Europe/London"},
      {"Reykjavk", "Atlantic/Reykjavik"},
      {"Buenos Airse", "America/Argentina/Buenos_Aires"},
      {"US/Easten", "US/Eastern"},
      {"Mars/Olympus_Mons", nullptr},
      {"xyzzy", nullptr},
      {"Q", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    const zone_resolution r = zone_resolve(c.asked);
    ASSERT_EQ(kind_name(r.kind), "unknown");
    EXPECT_EQ(r.zone, nullptr);
    if (!c.first) {
      EXPECT_EQ(r.suggestion_count, 0);
      continue;
    }
    ASSERT_GE(r.suggestion_count, 1);
    EXPECT_STREQ(r.suggestions[0], c.first);
    EXPECT_LE(r.suggestion_count, ZONE_SUGGESTIONS_MAX);
    // Every suggestion must be a name tz_find knows.
    for (int i = 0; i < r.suggestion_count; ++i) EXPECT_NE(tz_find(r.suggestions[i]), nullptr);
  }
}

// suggest_distance(a, b, bound) returns the distance, capped at bound + 1. "paris"/"london" with
// bound 2 gives 3, and "a"/"abcdefg" with bound 3 gives 4 instead of 6. "lodnon"/"london" gives 1
// because a swap of neighbours costs one. Each pair is checked in both orders.
TEST(ZoneNames, EditDistance) {
  struct {
    const char *a, *b;
    int bound, distance;
  } cases[] = {
      {"london", "london", 3, 0}, {"lodnon", "london", 3, 1},  {"londn", "london", 3, 1},
      {"londoon", "london", 3, 1}, {"lindon", "london", 3, 1}, {"", "abc", 3, 3},
      {"abcdef", "fedcba", 3, 4},  {"paris", "london", 2, 3},  {"a", "abcdefg", 3, 4},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(suggest_distance(c.a, c.b, c.bound), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(suggest_distance(c.b, c.a, c.bound), c.distance) << c.b << " " << c.a;
  }
  // The banded computation against the whole table, on random words of a
  // small alphabet (so that swaps and near misses are common).
  const auto reference = [](const std::string &a, const std::string &b) {
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i)
      for (size_t j = 1; j <= b.size(); ++j) {
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    return d[a.size()][b.size()];
  };
  // A fixed seed makes every run draw the same 20000 pairs. Words are 0 to 11 letters from 'a' to
  // 'c', and bounds run from 0 to 4.
  std::mt19937 rng(7);
  const auto word = [&rng] {
    std::string w(rng() % 12, 'a');
    for (char &c : w) c = static_cast<char>('a' + rng() % 3);
    return w;
  };
  for (int n = 0; n < 20000; ++n) {
    const std::string a = word(), b = word();
    const int bound = static_cast<int>(rng() % 5);
    // Within the bound the banded result must equal the full table; beyond it, the result must be
    // exactly bound + 1.
    ASSERT_EQ(suggest_distance(a, b, bound), std::min(reference(a, b), bound + 1)) << a << " " << b << " " << bound;
  }
}

// name_fold writes the key into a buffer of NAME_FOLD_MAX + 1 and returns its length, or -1 when
// there is none. Letters are lowercased and accents dropped. Runs of spaces, hyphens and commas
// become one underscore, and spaces beside '/' vanish. Text with no letters, or with a newline,
// gives no key.
TEST(ZoneNames, Keys) {
  struct {
    const char *text, *key;  // key null: none
  } cases[] = {
      {"America/New_York", "america/new_york"},
      {"  New   York ", "new_york"},
      {"America / New York", "america/new_york"},
      {"São Paulo", "sao_paulo"},
      {"ZÜRICH", "zurich"},
      {"Straße", "strasse"},
      {"Łódź", "lodz"},
      {"Œuvre Æsir Þing", "oeuvre_aesir_thing"},
      {"St. John’s", "st_johns"},
      {"Port-au-Prince", "port_au_prince"},
      {"Beulah, North Dakota", "beulah_north_dakota"},
      {"a\xC2\xA0" "b", "a_b"},
      {"東京", "東京"},
      {"\xC3", "\xC3"},  // a cut sequence stays as it is
      {"", nullptr},
      {" _- ", nullptr},
      {"a\nb", nullptr},
      {"tab\there", "tab_here"},
  };
  for (const auto &c : cases) {
    char key[NAME_FOLD_MAX + 1];
    const int len = name_fold(c.text, key);
    if (!c.key) {
      EXPECT_EQ(len, -1) << c.text;
      continue;
    }
    EXPECT_STREQ(key, c.key) << c.text;
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.key))) << c.text;
  }
  // A key of exactly NAME_FOLD_MAX letters fits and one more is refused. Input longer than
  // NAME_FOLD_INPUT_MAX also gives -1.
  char key[NAME_FOLD_MAX + 1];
  EXPECT_EQ(name_fold(std::string(NAME_FOLD_MAX, 'a'), key), static_cast<int>(NAME_FOLD_MAX));
  EXPECT_EQ(name_fold(std::string(NAME_FOLD_MAX + 1, 'a'), key), -1);
  EXPECT_EQ(name_fold(std::string(NAME_FOLD_INPUT_MAX + 1, '.'), key), -1);
}

// The generated tables must cover exactly tz's zones. Each zone's group index points at a zone
// that is its own group, so one lookup reaches the group's name.
TEST(ZoneNames, DataInvariants) {
  ASSERT_EQ(ZN_ZONE_COUNT, tz_count());
  for (int i = 0; i < ZN_ZONE_COUNT; ++i) {
    // A group is named by a zone that is its own group.
    ASSERT_LT(ZN_ZONE_GROUP[i], ZN_ZONE_COUNT);
    EXPECT_EQ(ZN_ZONE_GROUP[ZN_ZONE_GROUP[i]], ZN_ZONE_GROUP[i]) << tz_name_at(i);
  }
  // Each key entry must point in range: its zone below ZN_ZONE_COUNT and its `how` no greater than
  // ZN_ABBREVIATION.
  for (int k = 0; k < ZN_KEY_COUNT; ++k) {
    const zn_key &e = ZN_KEYS[k];
    const char *key = ZN_KEY_POOL + e.key_pos;
    SCOPED_TRACE(key);
    ASSERT_LT(e.zone, ZN_ZONE_COUNT);
    ASSERT_LE(e.how, ZN_ABBREVIATION);
    ASSERT_LE(std::strlen(key), NAME_FOLD_MAX);
    // Keys are folded already, and sorted by key, then tier.
    char again[NAME_FOLD_MAX + 1];
    // Folding a stored key must give a non-empty key equal to itself, so stored keys match folded
    // input directly.
    ASSERT_GT(name_fold(key, again), 0);
    EXPECT_STREQ(again, key);
    // Keys must be in strcmp order. Equal keys sit together in nondecreasing zn_tier of their
    // `how`.
    if (k > 0) {
      const int c = std::strcmp(ZN_KEY_POOL + ZN_KEYS[k - 1].key_pos, key);
      ASSERT_LE(c, 0);
      if (c == 0) {
        ASSERT_LE(zn_tier(ZN_KEYS[k - 1].how), zn_tier(e.how));
      }
    }
  }
  // Each near entry's stored length and mask must match what name_fold_mask computes from its key
  // now.
  for (int k = 0; k < ZN_NEAR_COUNT; ++k) {
    const zn_near &n = ZN_NEAR[k];
    const std::string_view key(ZN_KEY_POOL + n.key_pos);
    ASSERT_EQ(key.size(), n.len);
    EXPECT_EQ(name_fold_mask(key), n.mask);
    ASSERT_LT(n.zone, ZN_ZONE_COUNT);
  }
  // Links follow to one zone; zones apart stay apart.
  struct {
    const char *a, *b;
    bool same;
  } pairs[] = {
      {"America/Argentina/Buenos_Aires", "America/Buenos_Aires", true},
      {"Asia/Kolkata", "Asia/Calcutta", true},
      {"America/New_York", "US/Eastern", true},
      {"Atlantic/Reykjavik", "Africa/Abidjan", true},  // kept apart by the package, one zone to tz
      {"Europe/Oslo", "Europe/Berlin", true},
      {"UTC", "Etc/UTC", true},
      {"Europe/Berlin", "Europe/Paris", false},
      {"America/New_York", "America/Toronto", false},
      {"Etc/UTC", "Etc/GMT", false},
  };
  // Both orders are checked, so zone_same must be symmetric.
  for (const auto &p : pairs) {
    const tz_zone *a = tz_find(p.a), *b = tz_find(p.b);
    ASSERT_TRUE(a && b) << p.a << " " << p.b;
    EXPECT_EQ(zone_same(a, b), p.same) << p.a << " " << p.b;
    EXPECT_EQ(zone_same(b, a), p.same) << p.a << " " << p.b;
  }
  // A null zone on either side is never the same as a zone.
  EXPECT_FALSE(zone_same(nullptr, tz_find("UTC")));
  EXPECT_FALSE(zone_same(tz_find("UTC"), nullptr));
}

// Each input, however large or malformed, must resolve to unknown with no zone and no more than
// ZONE_SUGGESTIONS_MAX suggestions.
TEST(ZoneNames, AnyInputIsSafe) {
  const std::string mib(1 << 20, 'a');
  std::string bytes(1 << 20, '\0');
  // 131 is odd, so any 256 consecutive values of i give all 256 byte values.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  // Strings built with explicit lengths keep their NULs. "America/New_York\0junk" is 16 + 1 + 4 =
  // 21 bytes and "Europe/London\0" is 13 + 1 = 14. Expecting unknown means the bytes after the NUL
  // count.
  const std::string inputs[] = {
      "",
      mib,
      bytes,
      std::string(1 << 20, ' '),
      "+05" + std::string(1 << 20, ' ') + "x",
      std::string("America/New_York\0junk", 21),
      std::string("\0", 1),
      std::string("Europe/London\0", 14),
      "\xFF\xFE\xC3\x28\xE2\x82",  // invalid UTF-8
      "\xC3\xA9\xC3",              // a sequence cut short
      "../../etc/passwd",
      "%2e%2e/etc",
      std::string(TZ_NAME_MAX + 1, 'A'),
  };
  for (const auto &in : inputs) {
    // The size is traced instead of the content, which runs up to 1 MiB.
    SCOPED_TRACE(in.size());
    const zone_resolution r = zone_resolve(in);
    EXPECT_EQ(kind_name(r.kind), "unknown");
    EXPECT_EQ(r.zone, nullptr);
    EXPECT_LE(r.suggestion_count, ZONE_SUGGESTIONS_MAX);
  }
}

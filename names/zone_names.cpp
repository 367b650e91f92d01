// The resolver of zone names (see zone_names.h). Every step works in fixed
// storage: the asked text is copied (when short enough to be a name) and
// folded into buffers of the stack, and the data is looked up by binary
// search in the compiled key table.
#include "names/zone_names.h"

#include <cstring>

#include "names/name_fold.h"
#include "names/offset_text.h"
#include "names/suggest.h"
#include "names/zone_names_data.h"

namespace {

// The data holds directory indexes of the tables it was made from; with any
// other tables it is not used (only names exactly as given and offsets are
// answered then).
bool data_usable() {
  static const bool usable = tz_count() == ZN_ZONE_COUNT;
  return usable;
}

const tz_zone *zone_at(int index) { return tz_find(tz_name_at(index)); }

// Directory index of a zone name (the directory is in strcmp order); -1
// when it holds no such name.
int index_of(const char *name) {
  int lo = 0, hi = tz_count() - 1;
  while (name && lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(name, tz_name_at(mid));
    if (c == 0) return mid;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

// The first entry whose key is not below key.
int lower_bound(const char *key) {
  int lo = 0, hi = ZN_KEY_COUNT;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (std::strcmp(ZN_KEY_POOL + ZN_KEYS[mid].key_pos, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

const char *how_text(uint8_t how) {
  switch (how) {
    case ZN_NAME: return "letter case";
    case ZN_WINDOWS: return "Windows id";
    case ZN_CITY:
    case ZN_EXEMPLAR: return "city";
    case ZN_COUNTRY: return "country";
    default: return "abbreviation";
  }
}

// Answers from the entries [first, last) of one key and tier, when there
// are any: one zone is unique (named as zone1970.tab names it when that name
// fits, else by the first name that fits), more are ambiguous.
bool answer(int first, int last, zone_resolution &r) {
  if (first == last) return false;
  const int group = ZN_ZONE_GROUP[ZN_KEYS[first].zone];
  bool one = true;
  for (int k = first; k < last; ++k) one = one && ZN_ZONE_GROUP[ZN_KEYS[k].zone] == group;
  if (one) {
    int chosen = first;
    for (int k = first; k < last; ++k)
      if (ZN_KEYS[k].zone == group) {
        chosen = k;
        break;
      }
    r.kind = zone_name_kind::unique;
    r.zone = zone_at(ZN_KEYS[chosen].zone);
    r.zone_name = tz_zone_name(r.zone);
    r.matched_by = how_text(ZN_KEYS[chosen].how);
    return r.zone != nullptr;
  }
  r.kind = zone_name_kind::ambiguous;
  for (int k = first; k < last; ++k) {
    const int g = ZN_ZONE_GROUP[ZN_KEYS[k].zone];
    bool listed = false;
    for (int c = 0; c < r.candidate_count; ++c) listed = listed || std::strcmp(r.candidates[c], tz_name_at(g)) == 0;
    if (listed) continue;
    if (r.candidate_count == ZONE_CANDIDATES_MAX) {
      r.more_candidates = true;
      break;
    }
    r.candidates[r.candidate_count++] = tz_name_at(g);
  }
  return true;
}

}  // namespace

bool zone_same(const tz_zone *a, const tz_zone *b) {
  if (!a || !b) return false;
  if (a == b) return true;
  if (!data_usable()) return false;
  const int ia = index_of(tz_zone_name(a)), ib = index_of(tz_zone_name(b));
  return ia >= 0 && ib >= 0 && ZN_ZONE_GROUP[ia] == ZN_ZONE_GROUP[ib];
}

zone_resolution zone_resolve(std::string_view asked) {
  zone_resolution r;
  // 1. The name exactly as given.
  if (!asked.empty() && asked.size() <= TZ_NAME_MAX && asked.find('\0') == std::string_view::npos) {
    char name[TZ_NAME_SIZE];
    std::memcpy(name, asked.data(), asked.size());
    name[asked.size()] = '\0';
    if (const tz_zone *z = tz_find(name)) {
      r.kind = zone_name_kind::exact;
      r.zone = z;
      r.zone_name = tz_zone_name(z);
      return r;
    }
  }
  char key[NAME_FOLD_MAX + 1];
  const int len = data_usable() ? name_fold(asked, key) : -1;
  int first = 0, last = 0;
  if (len > 0) {
    first = lower_bound(key);
    last = first;
    while (last < ZN_KEY_COUNT && std::strcmp(ZN_KEY_POOL + ZN_KEYS[last].key_pos, key) == 0) ++last;
  }
  // The key's entries by tier: [first, t1) names, [t1, t2) other names
  // people use, [t2, last) abbreviations.
  int t1 = first, t2 = first;
  while (t1 < last && zn_tier(ZN_KEYS[t1].how) == 0) ++t1;
  t2 = t1;
  while (t2 < last && zn_tier(ZN_KEYS[t2].how) == 1) ++t2;

  // 2. Another spelling of a name, then a Windows id, city or country.
  if (answer(first, t1, r) || answer(t1, t2, r)) return r;
  // 3. An offset.
  int seconds = 0;
  switch (offset_text_read(asked, &seconds)) {
    case offset_text::valid:
      r.kind = zone_name_kind::fixed_offset;
      r.offset_seconds = seconds;
      return r;
    case offset_text::out_of_range: return r;
    case offset_text::none: break;
  }
  // 4. An abbreviation.
  if (answer(t2, last, r)) return r;
  // 5. Nothing fits: the closest names.
  if (len > 0) {
    int zones[ZONE_SUGGESTIONS_MAX];
    r.suggestion_count = suggest_zones(std::string_view(key, static_cast<size_t>(len)), zones, ZONE_SUGGESTIONS_MAX);
    for (int i = 0; i < r.suggestion_count; ++i) r.suggestions[i] = tz_name_at(zones[i]);
  }
  return r;
}

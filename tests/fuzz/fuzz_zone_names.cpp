// The zone-name resolver with any bytes: every answer is consistent with
// its kind, and every name it gives is one the engine finds.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "names/offset_text.h"
#include "names/zone_names.h"

namespace {
// A failed property traps, which the fuzzer records as a crash with the input that caused it.
void check(bool ok) {
  if (!ok) __builtin_trap();
}
// A null name counts as unknown, so a missing zone_name, candidate or suggestion fails its check.
bool known(const char *name) { return name && tz_find(name); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view asked(reinterpret_cast<const char *>(data), size);
  const zone_resolution r = zone_resolve(asked);
  switch (r.kind) {
    case zone_name_kind::exact:
      // An exact answer gives back the asked bytes as the zone name and names no alternative form
      // it matched by.
      check(r.zone && std::string_view(r.zone_name) == asked && !r.matched_by);
      break;
    case zone_name_kind::unique:
      // A unique answer came through another form, so matched_by is set, and the name given must
      // be the resolved zone's own name.
      check(r.zone && known(r.zone_name) && r.matched_by && std::strcmp(tz_zone_name(r.zone), r.zone_name) == 0);
      break;
    case zone_name_kind::fixed_offset:
      // A fixed offset resolves to no zone, and its seconds stay within the limit that offset text
      // allows.
      check(!r.zone && r.offset_seconds >= -OFFSET_TEXT_LIMIT && r.offset_seconds <= OFFSET_TEXT_LIMIT);
      break;
    case zone_name_kind::ambiguous:
      check(!r.zone && r.candidate_count >= 2 && r.candidate_count <= ZONE_CANDIDATES_MAX);
      // The more_candidates flag may only be set when the list is full.
      check(!r.more_candidates || r.candidate_count == ZONE_CANDIDATES_MAX);
      for (int i = 0; i < r.candidate_count; ++i) {
        check(known(r.candidates[i]));
        // Candidates must be distinct zones under zone_same, not merely distinct names.
        for (int j = 0; j < i; ++j) check(!zone_same(tz_find(r.candidates[i]), tz_find(r.candidates[j])));
      }
      break;
    case zone_name_kind::unknown:
      // An unknown name gives no zone and at most ZONE_SUGGESTIONS_MAX suggestions, each of which
      // the engine finds.
      check(!r.zone && r.suggestion_count >= 0 && r.suggestion_count <= ZONE_SUGGESTIONS_MAX);
      for (int i = 0; i < r.suggestion_count; ++i) check(known(r.suggestions[i]));
      break;
  }
  return 0;
}

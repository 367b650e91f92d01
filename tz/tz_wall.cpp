// Wall-clock resolution: every instant at which a zone's clock shows a given
// reading. Candidate offsets come from probes around the reading and from the
// stored entries nearby; each is kept when the zone really has that offset at
// the instant it implies. 0 results is a gap, 2 a repeat: the caller decides.
#include <cstdlib>

#include "tz.h"
#include "tz_tables.h"

namespace {

constexpr int kMaxOffsets = 16;
constexpr int64_t kWindow = 259200;  // three days either side

struct OffsetList {
  int off[kMaxOffsets];
  int n = 0;
  void add(int o) {
    for (int i = 0; i < n; ++i)
      if (off[i] == o) return;
    if (n < kMaxOffsets) off[n++] = o;
  }
};

int cand_cmp(const void *a, const void *b) {
  const int64_t x = static_cast<const tz_cand *>(a)->t, y = static_cast<const tz_cand *>(b)->t;
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

int tz_resolve_wall(const tz_zone *zone, int64_t w, tz_cand *out, int capacity) {
  if (!zone || !out || capacity < 1 || w < TZ_INSTANT_MIN || w > TZ_INSTANT_MAX) return 0;
  OffsetList list;
  static constexpr int64_t kProbes[] = {-kWindow, -86400, -3600, 0, 3600, 86400, kWindow};
  for (int64_t d : kProbes) list.add(tz_offset(zone, w + d, nullptr, nullptr, 0));

  const tz_zone_rec &r = *zone->rec;
  const int64_t lo = w - TZ_EPOCH - kWindow, hi = w - TZ_EPOCH + kWindow;
  for (uint32_t j = r.tr_first; j < r.tr_first + r.tr_count; ++j) {
    if (TZ_TR_T[j] < lo) continue;
    if (TZ_TR_T[j] > hi) break;
    list.add(TZ_TR_OFF[j]);
  }

  int count = 0;
  for (int i = 0; i < list.n; ++i) {
    const int o = list.off[i];
    const int64_t u = w - o;
    int dst = 0;
    if (tz_offset(zone, u, &dst, nullptr, 0) != o || count >= capacity) continue;
    out[count++] = {u, o, dst};
  }
  std::qsort(out, static_cast<size_t>(count), sizeof(tz_cand), cand_cmp);
  return count;
}

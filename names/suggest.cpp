// Suggestions for a key that fits nothing (see suggest.h).
#include "names/suggest.h"

#include <algorithm>
#include <bit>

#include "names/name_fold.h"
#include "names/zone_names_data.h"

int suggest_distance(std::string_view a, std::string_view b, int bound) {
  const size_t la = a.size(), lb = b.size();
  if (la > NAME_FOLD_MAX || lb > NAME_FOLD_MAX || bound < 0) return bound + 1;
  if ((la > lb ? la - lb : lb - la) > static_cast<size_t>(bound)) return bound + 1;
  // Three rows of the table: two back (for swaps), the last, the current.
  // Only the band of cells within bound of the diagonal can stay within
  // bound; every other cell counts as too far.
  const int far = bound + 1;
  const auto band = static_cast<size_t>(bound);
  int rows[3][NAME_FOLD_MAX + 2];
  int *before = rows[0], *last = rows[1], *cur = rows[2];
  for (size_t j = 0; j <= lb + 1; ++j) before[j] = last[j] = cur[j] = far;
  for (size_t j = 0; j <= std::min(lb, band); ++j) last[j] = static_cast<int>(j);
  for (size_t i = 1; i <= la; ++i) {
    const size_t lo = i > band ? i - band : 1, hi = std::min(lb, i + band);
    cur[lo - 1] = i <= band ? static_cast<int>(i) : far;
    int row_min = cur[lo - 1];
    for (size_t j = lo; j <= hi; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({last[j] + 1, cur[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
      cur[j] = std::min(d, far);
      row_min = std::min(row_min, cur[j]);
    }
    cur[hi + 1] = far;
    if (row_min > bound) return far;
    int *const spare = before;
    before = last;
    last = cur;
    cur = spare;
  }
  return last[lb];
}

int suggest_zones(std::string_view key, int *zones, int max) {
  if (key.empty() || key.size() > NAME_FOLD_MAX || max <= 0) return 0;
  const int bound = suggest_bound(key.size());
  const uint32_t mask = name_fold_mask(key);
  struct found {
    int dist, zone, group;
  };
  found best[8];
  const int keep = std::min(max, 8);
  int count = 0;
  for (int k = 0; k < ZN_NEAR_COUNT; ++k) {
    const zn_near &n = ZN_NEAR[k];
    // A full list takes only names closer than its last.
    const int limit = count == keep ? best[count - 1].dist - 1 : bound;
    if (limit < 0) break;
    const size_t len = n.len;
    if ((len > key.size() ? len - key.size() : key.size() - len) > static_cast<size_t>(limit)) continue;
    if ((std::popcount(mask ^ n.mask) + 1) / 2 > limit) continue;
    const int d = suggest_distance(key, std::string_view(ZN_KEY_POOL + n.key_pos, len), limit);
    if (d > limit) continue;
    const int group = ZN_ZONE_GROUP[n.zone];
    int at = 0;
    while (at < count && best[at].group != group) ++at;
    if (at < count) {
      if (best[at].dist <= d) continue;
      for (; at + 1 < count; ++at) best[at] = best[at + 1];  // dropped, then placed again below
      --count;
    }
    int pos = count < keep ? count : keep - 1;
    while (pos > 0 && best[pos - 1].dist > d) {
      best[pos] = best[pos - 1];
      --pos;
    }
    if (count < keep) ++count;
    best[pos] = {d, n.zone, group};
  }
  for (int i = 0; i < count; ++i) zones[i] = best[i].zone;
  return count;
}

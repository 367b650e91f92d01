// Nanoseconds per call of call(t) over the instants ts: the best of `rounds`
// timed passes, against the noise of a shared machine. The results are summed
// so that no pass can be optimised away.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

template <typename F>
double ns_per_call(const std::vector<int64_t> &ts, F &&call, int rounds) {
  long sink = 0;
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t t : ts) sink += call(t);
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(ts.size()));
  }
  if (sink == 42) std::puts("");
  return best;
}

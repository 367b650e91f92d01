// tz_offset cost per zone beside the peers, as CSV for bench/plot_zone_costs.sh:
// for every zone, the mean ns per call over the same 4,096 instants (before
// 2015, stored years, rule-only years) for ours, ICU, abseil and the C library
// (TZ set and tzset outside the timed loop).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "best_of.h"
#include "tz/tz.h"

#ifdef HAVE_ICU
#include <unicode/timezone.h>
#endif
#ifdef HAVE_ABSL
#include <absl/time/time.h>
#endif

namespace {

// Best of three passes.
template <typename F>
double timed(const std::vector<int64_t> &ts, F &&call) {
  return ns_per_call(ts, call, 3);
}

int64_t at(int y) { return tz_days_from_civil(y, 1, 1) * 86400; }

std::vector<int64_t> instants() {
  std::mt19937_64 rng(42);
  std::vector<int64_t> v;
  for (int i = 0; i < 4096; ++i) {
    const int band = i % 3;
    const int64_t lo = band == 0 ? at(1990) : band == 1 ? at(2015) : at(2038);
    const int64_t hi = band == 0 ? at(2015) : band == 1 ? at(2038) : at(2090);
    v.push_back(lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo)));
  }
  return v;
}


}  // namespace

int main() {
  const auto ts = instants();
  std::printf("zone,ours,icu,absl,libc\n");
  for (int i = 0; i < tz_count(); ++i) {
    const char *name = tz_name_at(i);
    const tz_zone *zone = tz_find(name);
    const double ours = timed(ts, [&](int64_t t) {
      int dst;
      char abbr[24];
      return tz_offset(zone, t, &dst, abbr, sizeof abbr);
    });
    double icu = 0, absl_ns = 0;
#ifdef HAVE_ICU
    std::unique_ptr<icu::TimeZone> iz(icu::TimeZone::createTimeZone(name));
    icu = timed(ts, [&](int64_t t) {
      int32_t raw, dst;
      UErrorCode status = U_ZERO_ERROR;
      iz->getOffset(static_cast<UDate>(t) * 1000.0, false, raw, dst, status);
      return raw + dst;
    });
#endif
#ifdef HAVE_ABSL
    absl::TimeZone az;
    if (absl::LoadTimeZone(name, &az))
      absl_ns = timed(ts, [&](int64_t t) { return az.At(absl::FromUnixSeconds(t)).offset; });
#endif
    setenv("TZ", name, 1);
    tzset();
    const double libc = timed(ts, [](int64_t t) {
      const time_t tt = static_cast<time_t>(t);
      struct tm tm;
      localtime_r(&tt, &tm);
      return static_cast<int>(tm.tm_gmtoff);
    });
    std::printf("%s,%.1f,%.1f,%.1f,%.1f\n", name, ours, icu, absl_ns, libc);
  }
  return 0;
}

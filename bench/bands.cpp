// tz_offset and tz_resolve_wall beside the peers, band by band: the stored
// years (2015-2037) and the rule-only years (2038-2100). For every zone the
// same 4,096 instants of the band go to ours, abseil, cctz and ICU (best of
// five passes, ns per call); printed are the mean over all zones, the worst
// zone of each library, and New York, Chatham and Lord Howe. Then wall-clock
// resolution beside abseil's and cctz's civil-time lookup on the same readings,
// for the mean and the same three zones, each with its ratio to abseil.
#include <absl/time/civil_time.h>
#include <absl/time/time.h>
#include <cctz/civil_time.h>
#include <cctz/time_zone.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "best_of.h"
#include "tz/tz.h"

namespace {

// Best of five passes.
template <typename F>
double timed(const std::vector<int64_t> &ts, F &&call) {
  return ns_per_call(ts, call, 5);
}

int64_t at(int y) { return tz_days_from_civil(y, 1, 1) * 86400; }

std::vector<int64_t> band(int from_year, int to_year) {
  std::mt19937_64 rng(static_cast<uint64_t>(from_year));
  std::vector<int64_t> v;
  for (int i = 0; i < 4096; ++i)
    v.push_back(at(from_year) + static_cast<int64_t>(rng() % static_cast<uint64_t>(at(to_year) - at(from_year))));
  return v;
}


struct Peers {
  const tz_zone *ours;
  absl::TimeZone absl_zone;
  cctz::time_zone cctz_zone;
  std::unique_ptr<icu::TimeZone> icu_zone;
};

constexpr int kLibs = 4;
const char *const kLibNames[kLibs] = {"ours", "abseil", "cctz", "ICU"};

// The zones printed by name: a one-hour rule in each hemisphere's order, a
// 45-minute standard offset, and a half-hour daylight shift.
constexpr int kNamed = 3;
const char *const kNamedZones[kNamed] = {"America/New_York", "Pacific/Chatham", "Australia/Lord_Howe"};

int named_index(const tz_zone *z) {
  for (int k = 0; k < kNamed; ++k)
    if (std::string(z->name) == kNamedZones[k]) return k;
  return -1;
}

std::vector<double> offset_costs(Peers &p, const std::vector<int64_t> &ts) {
  return {
      timed(ts, [&](int64_t t) {
        int dst;
        char abbr[24];
        return tz_offset(p.ours, t, &dst, abbr, sizeof abbr);
      }),
      timed(ts, [&](int64_t t) {
        const auto info = p.absl_zone.At(absl::FromUnixSeconds(t));
        return info.offset + static_cast<int>(info.zone_abbr[0]);
      }),
      timed(ts, [&](int64_t t) {
        const auto info = p.cctz_zone.lookup(std::chrono::system_clock::from_time_t(static_cast<time_t>(t)));
        return info.offset + static_cast<int>(info.abbr[0]);
      }),
      timed(ts, [&](int64_t t) {
        int32_t raw, dst;
        UErrorCode status = U_ZERO_ERROR;
        p.icu_zone->getOffset(static_cast<UDate>(t) * 1000.0, false, raw, dst, status);
        return static_cast<int>(raw + dst);
      }),
  };
}

void report_band(const char *title, const std::vector<int64_t> &ts, std::vector<Peers> &zones) {
  std::vector<double> sum(kLibs, 0), worst(kLibs, 0);
  std::vector<std::string> worst_zone(kLibs);
  std::vector<std::vector<double>> named(kNamed);
  for (Peers &p : zones) {
    const auto c = offset_costs(p, ts);
    for (int k = 0; k < kLibs; ++k) {
      sum[static_cast<size_t>(k)] += c[static_cast<size_t>(k)];
      if (c[static_cast<size_t>(k)] > worst[static_cast<size_t>(k)]) {
        worst[static_cast<size_t>(k)] = c[static_cast<size_t>(k)];
        worst_zone[static_cast<size_t>(k)] = p.ours->name;
      }
    }
    if (const int k = named_index(p.ours); k >= 0) named[static_cast<size_t>(k)] = c;
  }
  std::printf("\n%s: ns per tz_offset call (best of 5 passes over 4,096 instants)\n", title);
  std::printf("%-10s %10s %10s %10s %10s %12s  %s\n", "library", "all zones", "New York", "Chatham", "Lord Howe",
              "worst zone", "which");
  for (size_t k = 0; k < kLibs; ++k)
    std::printf("%-10s %10.1f %10.1f %10.1f %10.1f %12.1f  %s\n", kLibNames[k], sum[k] / static_cast<double>(zones.size()),
                named[0][k], named[1][k], named[2][k], worst[k], worst_zone[k].c_str());
  std::printf("%-10s %10.2f %10.2f %10.2f %10.2f\n", "ours/absl", sum[0] / sum[1], named[0][0] / named[0][1],
              named[1][0] / named[1][1], named[2][0] / named[2][1]);
}

void report_wall(const std::vector<int64_t> &ts, std::vector<Peers> &zones, const char *title) {
  // Readings on whole minutes, each asked of every zone in turn.
  std::vector<double> totals(3, 0);
  std::vector<std::vector<double>> named(kNamed);
  for (Peers &p : zones) {
    const std::vector<double> c = {
        timed(ts, [&](int64_t w) {
          tz_cand out[4];
          return tz_resolve_wall(p.ours, w / 60 * 60, out, 4);
        }),
        timed(ts, [&](int64_t w) {
          const absl::CivilSecond cs = absl::CivilSecond(1970, 1, 1) + w / 60 * 60;
          const auto info = p.absl_zone.At(cs);
          return static_cast<int>(info.kind) + static_cast<int>(absl::ToUnixSeconds(info.pre) & 1);
        }),
        timed(ts, [&](int64_t w) {
          const cctz::civil_second cs = cctz::civil_second(1970, 1, 1) + w / 60 * 60;
          const auto info = p.cctz_zone.lookup(cs);
          return static_cast<int>(info.kind) + static_cast<int>(info.pre.time_since_epoch().count() & 1);
        }),
    };
    for (size_t k = 0; k < 3; ++k) totals[k] += c[k];
    if (const int k = named_index(p.ours); k >= 0) named[static_cast<size_t>(k)] = c;
  }
  const double n = static_cast<double>(zones.size());
  std::printf("\n%s: ns per wall-clock resolution\n", title);
  std::printf("%-20s %8s %8s %8s %12s\n", "zone", "ours", "abseil", "cctz", "ours/abseil");
  std::printf("%-20s %8.1f %8.1f %8.1f %12.2f\n", "mean of all zones", totals[0] / n, totals[1] / n, totals[2] / n,
              totals[0] / totals[1]);
  for (size_t k = 0; k < kNamed; ++k)
    std::printf("%-20s %8.1f %8.1f %8.1f %12.2f\n", kNamedZones[k], named[k][0], named[k][1], named[k][2],
                named[k][0] / named[k][1]);
}

}  // namespace

int main() {
  std::vector<Peers> zones;
  for (int i = 0; i < tz_count(); ++i) {
    Peers p;
    p.ours = tz_find(tz_name_at(i));
    absl::LoadTimeZone(p.ours->name, &p.absl_zone);
    cctz::load_time_zone(p.ours->name, &p.cctz_zone);
    p.icu_zone.reset(icu::TimeZone::createTimeZone(p.ours->name));
    zones.push_back(std::move(p));
  }
  const auto stored = band(2015, 2038), rules = band(2038, 2101);
  report_band("stored years 2015-2037", stored, zones);
  report_band("rule-only years 2038-2100", rules, zones);
  report_wall(stored, zones, "stored years 2015-2037");
  report_wall(rules, zones, "rule-only years 2038-2100");
  return 0;
}

// The engine's calls per se, and the same offset question asked of the
// peers on this machine: the C library (localtime_r with TZ), ICU's
// TimeZone::getOffset and abseil's time zone. Peers read their own copies of
// the database; the figures compare cost, not answers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "tz/tz.h"
#include "tz/internal/tz_local.h"
#include "tz/internal/tz_tables.h"

#ifdef HAVE_ICU
#include <unicode/timezone.h>
#endif
#ifdef HAVE_ABSL
#include <absl/time/time.h>
#endif

namespace {

// The day count of 1 January of y scaled by 86400, so it is a whole-day instant in seconds; every
// band below is bounded by two such year starts.
int64_t at(int y) { return tz_days_from_civil(y, 1, 1) * 86400; }

// A fixed mix of instants: a third before 2015 (base values), a third among
// the stored entries (2015-2037), a third in rule-only years (2038-2090).
std::vector<int64_t> instants(size_t n) {
  // A fixed seed draws the same 4,096 instants on every run, so figures from separate runs are
  // taken over identical inputs.
  std::mt19937_64 rng(42);
  std::vector<int64_t> v;
  for (size_t i = 0; i < n; ++i) {
    // The bands take turns by index, so of 4,096 instants band 0 gets 1,366 (indices 0, 3, …,
    // 4095) and the other two get 1,365 each.
    const int band = static_cast<int>(i % 3);
    const int64_t lo = band == 0 ? at(1990) : band == 1 ? at(2015) : at(2038);
    const int64_t hi = band == 0 ? at(2015) : band == 1 ? at(2038) : at(2090);
    // The modulo keeps each draw in [lo, hi), so hi is never reached; band 1, for example, stops
    // short of 1 January 2038.
    v.push_back(lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo)));
  }
  return v;
}

// Built before any benchmark runs; its size must stay 4,096, because the loops wrap their index
// with & 4095, which only works for a power of two.
const std::vector<int64_t> kInstants = instants(4096);
constexpr const char *kZone = "America/New_York";

// --- One zone, the instant mix ----------------------------------------------
void BM_Offset_NewYork(benchmark::State &state) {
  // The zone is found once, outside the timed loop, so only tz_offset is measured.
  const tz_zone *zone = tz_find(kZone);
  size_t i = 0;
  for (auto _ : state) {
    int dst;
    char abbr[24];
    benchmark::DoNotOptimize(tz_offset(zone, kInstants[i++ & 4095], &dst, abbr, sizeof abbr));
  }
}
BENCHMARK(BM_Offset_NewYork);

void BM_Offset_NewYork_Libc(benchmark::State &state) {
  // TZ must be set and tzset called before the loop so that localtime_r converts under New York's
  // rules; the 1 overwrites any TZ already set.
  setenv("TZ", kZone, 1);
  tzset();
  size_t i = 0;
  for (auto _ : state) {
    const time_t t = static_cast<time_t>(kInstants[i++ & 4095]);
    struct tm tm;
    benchmark::DoNotOptimize(localtime_r(&t, &tm));
  }
  // TZ is removed once the loop ends so the benchmarks after this one don't run under it.
  unsetenv("TZ");
}
BENCHMARK(BM_Offset_NewYork_Libc);

#ifdef HAVE_ICU
void BM_Offset_NewYork_ICU(benchmark::State &state) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(kZone));
  size_t i = 0;
  for (auto _ : state) {
    int32_t raw, dst;
    UErrorCode status = U_ZERO_ERROR;
    // Seconds times 1000 gives ICU's millisecond UDate, and false asks for the date as UTC. status
    // is reset on each call because ICU calls return early when it already holds an error.
    zone->getOffset(static_cast<UDate>(kInstants[i++ & 4095]) * 1000.0, false, raw, dst, status);
    benchmark::DoNotOptimize(raw + dst);
  }
}
BENCHMARK(BM_Offset_NewYork_ICU);
#endif

#ifdef HAVE_ABSL
void BM_Offset_NewYork_Absl(benchmark::State &state) {
  absl::TimeZone zone;
  // When the zone can't be loaded the benchmark is marked failed and its loop never runs.
  if (!absl::LoadTimeZone(kZone, &zone)) return state.SkipWithError("no zone");
  size_t i = 0;
  for (auto _ : state) {
    auto info = zone.At(absl::FromUnixSeconds(kInstants[i++ & 4095]));
    benchmark::DoNotOptimize(info.offset);
    // The abbreviation is kept live as well, so abseil's measured work matches tz_offset, which
    // also returns one.
    benchmark::DoNotOptimize(info.zone_abbr);
  }
}
BENCHMARK(BM_Offset_NewYork_Absl);
#endif

// --- Every zone, the instant mix (zone and instant change on every call) ----
std::vector<std::pair<int, int64_t>> zone_mix() {
  std::vector<std::pair<int, int64_t>> v;
  for (size_t i = 0; i < 4096; ++i)
    v.emplace_back(static_cast<int>((i * 7919) % static_cast<size_t>(TZ_ZONE_COUNT)), kInstants[i]);
  return v;
}
const auto kZoneMix = zone_mix();

void BM_Offset_AllZones(benchmark::State &state) {
  std::vector<const tz_zone *> zones;
  // Every zone is resolved up front so the timed loop does no name lookup; the indices in kZoneMix
  // stay in range only while tz_count() equals TZ_ZONE_COUNT.
  for (int z = 0; z < tz_count(); ++z) zones.push_back(tz_find(tz_name_at(z)));
  size_t i = 0;
  for (auto _ : state) {
    const auto &[z, t] = kZoneMix[i++ & 4095];
    int dst;
    char abbr[24];
    benchmark::DoNotOptimize(tz_offset(zones[static_cast<size_t>(z)], t, &dst, abbr, sizeof abbr));
  }
}
BENCHMARK(BM_Offset_AllZones);

#ifdef HAVE_ICU
void BM_Offset_AllZones_ICU(benchmark::State &state) {
  std::vector<std::unique_ptr<icu::TimeZone>> zones;
  for (int z = 0; z < tz_count(); ++z) zones.emplace_back(icu::TimeZone::createTimeZone(tz_name_at(z)));
  size_t i = 0;
  for (auto _ : state) {
    const auto &[z, t] = kZoneMix[i++ & 4095];
    int32_t raw, dst;
    UErrorCode status = U_ZERO_ERROR;
    zones[static_cast<size_t>(z)]->getOffset(static_cast<UDate>(t) * 1000.0, false, raw, dst, status);
    benchmark::DoNotOptimize(raw + dst);
  }
}
BENCHMARK(BM_Offset_AllZones_ICU);
#endif

#ifdef HAVE_ABSL
void BM_Offset_AllZones_Absl(benchmark::State &state) {
  std::vector<absl::TimeZone> zones(static_cast<size_t>(tz_count()));
  // A zone whose load fails keeps its default-constructed TimeZone.
  for (int z = 0; z < tz_count(); ++z) absl::LoadTimeZone(tz_name_at(z), &zones[static_cast<size_t>(z)]);
  size_t i = 0;
  for (auto _ : state) {
    const auto &[z, t] = kZoneMix[i++ & 4095];
    auto info = zones[static_cast<size_t>(z)].At(absl::FromUnixSeconds(t));
    benchmark::DoNotOptimize(info.offset);
  }
}
BENCHMARK(BM_Offset_AllZones_Absl);
#endif

// --- Other engine calls -------------------------------------------------------
void BM_ResolveWall(benchmark::State &state) {
  const tz_zone *zones[] = {tz_find("America/New_York"), tz_find("Europe/Berlin"), tz_find("Australia/Lord_Howe"),
                            tz_find("Asia/Kolkata")};
  size_t i = 0;
  for (auto _ : state) {
    tz_cand out[4];
    // The instant is reused as a wall reading truncated to the minute (e.g. 125 becomes 120); i is
    // read here before the next line increments it, so reading k goes to zone k & 3.
    const int64_t w = kInstants[i & 4095] / 60 * 60;
    benchmark::DoNotOptimize(tz_resolve_wall(zones[i++ & 3], w, out, 4));
  }
}
BENCHMARK(BM_ResolveWall);

void BM_Find(benchmark::State &state) {
  std::vector<std::string> names;
  for (int z = 0; z < tz_count(); ++z) names.emplace_back(tz_name_at(z));
  size_t i = 0;
  // The names are copied beforehand so the timed loop only calls tz_find; the 7919 stride scatters
  // successive lookups across the list.
  for (auto _ : state) benchmark::DoNotOptimize(tz_find(names[(i++ * 7919) % names.size()].c_str()));
}
BENCHMARK(BM_Find);

// The local-zone offset match at its worst: no zone matches, all 598 are asked.
void BM_LocalZone_ColdScan(benchmark::State &state) {
  tz_host_setting host;
  // 180 days after 1 January 2025, which is 30 June.
  host.now = at(2025) + 86400 * 180;
  host.bias = -10;  // +00:10, which no zone has
  for (auto _ : state) {
    char out[128];
    benchmark::DoNotOptimize(tz_local_from_host(&host, out));
  }
}
BENCHMARK(BM_LocalZone_ColdScan);

}  // namespace

// Defines main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();

// The zone-name resolver, one call per kind of answer: a name exactly as
// given, a city (folded and looked up), an abbreviation with its ranked
// candidates, a UTC offset, and a full miss that scores every name and city
// for suggestions (with a typo close to one name, and with text close to
// none).
#include <benchmark/benchmark.h>

#include "names/zone_names.h"

namespace {

void resolve(benchmark::State &state, const char *asked) {
  zone_resolve(asked);  // the engine's directory is built on first use
  for (auto _ : state) {
    zone_resolution r = zone_resolve(asked);
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

BENCHMARK_CAPTURE(resolve, Exact, "America/New_York");
BENCHMARK_CAPTURE(resolve, ExactLink, "US/Eastern");
BENCHMARK_CAPTURE(resolve, LetterCase, "america/new_york");
BENCHMARK_CAPTURE(resolve, City, "São Paulo");
BENCHMARK_CAPTURE(resolve, WindowsId, "w. europe standard time");
BENCHMARK_CAPTURE(resolve, Offset, "UTC+05:30");
BENCHMARK_CAPTURE(resolve, Abbreviation, "CST");
BENCHMARK_CAPTURE(resolve, MissTypo, "Amercia/New_York");
BENCHMARK_CAPTURE(resolve, MissShortTypo, "Lodnon");
BENCHMARK_CAPTURE(resolve, MissNothingClose, "Mars/Olympus_Mons");

BENCHMARK_MAIN();

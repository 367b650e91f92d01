#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each for a bounded time from its committed seeds.
# Any crash, leak, timeout or sanitizer report fails the run.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]      (default 30 s each, build/fuzz)
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds=${1:-30}
out=${2:-$build/fuzz}
cc=$(command -v clang) cxx=$(command -v clang++)
tarball=$(pinned_yyjson)
# A folder configured with another compiler is configured afresh: CMake would
# otherwise drop the cache, and this script's options with it.
if [ -f "$out/CMakeCache.txt" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$out/CMakeCache.txt"; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
cmake -S "$root" -B "$out" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPLUGIN_TIME_FUZZ=ON -DPLUGIN_TIME_TESTS=OFF -DPLUGIN_TIME_BENCH=OFF \
      -DPLUGIN_TIME_YYJSON_TARBALL="$tarball" >/dev/null
mapfile -t targets < "$out/fuzz-targets.txt"  # tests/fuzz/CMakeLists.txt lists them
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}" >/dev/null
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
# Seeds of the TZif reader: real compiled zones, from the fixtures' tz sources.
seeds=$out/seeds/fuzz_tzif
rm -rf "$seeds"
for zi in "$root"/tests/fixtures/mini.zi "$root"/tests/fixtures/merge/*.zi; do
  zic -b fat -d "$seeds.tmp/$(basename "$zi" .zi)" "$zi"
done
mkdir -p "$seeds"
find "$seeds.tmp" -type f | while read -r f; do cp "$f" "$seeds/$(echo "$f" | tr / _)"; done
rm -rf "$seeds.tmp"
failed=0
for t in "${targets[@]}"; do
  corpus=$out/corpus/$t
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/seeds/$t"/* "$out/seeds/$t"/* "$corpus/" 2>/dev/null || true
  if "$out/tests/fuzz/$t" "$corpus" -dict="$root/tests/fuzz/json_query.dict" -max_total_time="$seconds" \
       -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
       -artifact_prefix="$out/$t-" > "$out/$t.log" 2>&1; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$out/$t.log" | awk '{print $2}') runs, no finding"
  else
    echo "$t: FAILED (see $out/$t.log)"; tail -40 "$out/$t.log"; failed=1
  fi
done
exit $failed

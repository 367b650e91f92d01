#!/usr/bin/env bash
# Builds everything with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer and runs the unit and end-to-end suites against
# that build (not the tests of the full check, which have builds of their
# own): any report fails the run.
#   scripts/sanitize.sh [BUILD_DIR]      (default build/asan)
set -euo pipefail
source "$(dirname "$0")/common.sh"
out=${1:-$build/asan}
tarball=$(pinned_yyjson)
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUGIN_TIME_SANITIZE=ON \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="$([ "${PLUGIN_TIME_WERROR:-0}" = 1 ] && echo ON || echo OFF)" \
      -DPLUGIN_TIME_YYJSON_TARBALL="$tarball" -DPLUGIN_TIME_BENCH=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target plugin_time unit_tests e2e_tests conformance_tests >/dev/null
[ -f "$build/tz-tree.path" ] && cp "$build/tz-tree.path" "$out/tz-tree.path"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
cd "$out"
ctest --output-on-failure -j"$(nproc)" -LE full -E '^(node_|windows_|tables_|tz_currency_|tz_tree_)'

#!/usr/bin/env bash
# Builds plugin_time and the engine benchmark of another revision (default:
# the last commit before the performance work) into build/baseline-REV, for
# figures taken in the same run as the current build's. Prints the folder.
#   bench/baseline.sh [REV]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
# e8e6f21: the last commit before the reply-formatting and rule-table work.
rev=$(git -C "$root" rev-parse --short "${1:-e8e6f21}")
out=$build/baseline-$rev
if [ ! -x "$out/build/plugin_time" ]; then
  rm -rf "$out"
  mkdir -p "$out/src"
  git -C "$root" archive "$rev" | tar -x -C "$out/src"
  cmake -S "$out/src" -B "$out/build" -DPLUGIN_TIME_TESTS=OFF -DPLUGIN_TIME_BENCH=ON \
        -DPLUGIN_TIME_YYJSON_TARBALL="$(ls "$build"/deps/yyjson_*.orig.tar.xz)" >/dev/null
  cmake --build "$out/build" -j"$(nproc)" --target plugin_time bench_engine >/dev/null
fi
echo "$out/build"

#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine for plugin_time and builds it.
#
#   scripts/setup.sh [run|test]
#
# run: the packages needed to build and serve; test: also those the tests and
# benchmarks use (GoogleTest, Google Benchmark, Chromium, the Node test
# packages). Installs only what is missing (needs root for apt), fetches and
# verifies the pinned yyjson source, then configures and builds in build/.
# PLUGIN_TIME_DEPS_CACHE may name a folder holding the pinned tarballs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
profile=${1:-run}

packages=(g++ cmake make xz-utils ca-certificates tzdata lighttpd)
if [ "$profile" = test ]; then
  packages+=(nginx spawn-fcgi libgtest-dev libgmock-dev libbenchmark-dev chromium libicu-dev libabsl-dev libcctz-dev wrk valgrind nodejs npm
            g++-mingw-w64-x86-64-posix wine64 clang libclang-rt-dev gnuplot-nox
            man-db)  # man: systemd-analyze verify looks up the manual page the units name
fi

# Node.js may come from another source than Debian; any node with npm will do (for
# one older than 20, node-runtime.sh brings the pinned one for the tests).
if command -v node >/dev/null && command -v npm >/dev/null; then
  packages=($(printf '%s\n' "${packages[@]}" | grep -vx -e nodejs -e npm))
fi
install_missing "${packages[@]}"
if [ "$profile" = test ]; then
  "$here/node-runtime.sh"
  use_node_runtime
fi

tarball=$(pinned_yyjson)

# The run profile leaves the tests of an earlier test setup in place, so the
# two Quick start commands can follow each other without rebuilding.
if [ "$profile" = test ]; then
  extras=(-DPLUGIN_TIME_TESTS=ON -DPLUGIN_TIME_BENCH=ON)
elif [ ! -f "$build/CMakeCache.txt" ]; then
  extras=(-DPLUGIN_TIME_TESTS=OFF -DPLUGIN_TIME_BENCH=OFF)
else
  extras=()
fi
# PLUGIN_TIME_WERROR=1 (the full check sets it) makes every warning an error.
extras+=(-DCMAKE_COMPILE_WARNING_AS_ERROR="$([ "${PLUGIN_TIME_WERROR:-0}" = 1 ] && echo ON || echo OFF)")
cmake -S "$root" -B "$build" -DPLUGIN_TIME_YYJSON_TARBALL="$tarball" "${extras[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2

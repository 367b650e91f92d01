#!/usr/bin/env bash
# Cross-builds build-windows/plugin_time.exe (Windows x86-64, static runtime)
# with Debian's MinGW-w64 toolchain, yyjson built from the same pinned source.
set -euo pipefail
source "$(dirname "$0")/common.sh"
out=${PLUGIN_TIME_WIN_BUILD_DIR:-$root/build-windows}
install_missing g++-mingw-w64-x86-64-posix cmake make
tarball=$(pinned_yyjson)
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DPLUGIN_TIME_YYJSON_TARBALL="$tarball" -DPLUGIN_TIME_TESTS=OFF -DPLUGIN_TIME_BENCH=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target plugin_time >&2
echo "$out/plugin_time.exe"

#!/usr/bin/env bash
# Builds plugin_time.exe and the host-zone probe, and makes the Wine prefix
# under the build tree; leaves a persistent wineserver for the tests (the
# cleanup test stops it).
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$1 wine64=$2
PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_WIN_BUILD_DIR=$build/windows "$root/scripts/build-windows.sh" >/dev/null
x86_64-w64-mingw32-gcc-posix -O2 -o "$build/windows/host_zone_probe.exe" "$root/tests/wine/host_zone_probe.c"
. "$root/tests/wine/env.sh"
mkdir -p "$HOME"
wineserver=$(dirname "$wine64")/wineserver
# A server left by an earlier run that was cut short (a persistent one would
# never end, and the wait below with it) goes first.
"$wineserver" -k 2>/dev/null || true
$fixed_layout "$wine64" wineboot -i >/dev/null 2>&1 || true
"$wineserver" -w
"$wineserver" -p </dev/null >/dev/null 2>&1
echo "plugin_time.exe built; Wine prefix ready in $WINEPREFIX"

#!/usr/bin/env bash
# Start-up of plugin_time.exe --version under Wine beside a MinGW-built no-op
# .exe, in the same run, alternating, 100 runs each (after scripts/test.sh,
# which builds the .exe and the Wine prefix).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
wine=/usr/lib/wine/wine64
. "$root/tests/wine/env.sh"
x86_64-w64-mingw32-gcc-posix -O2 -static -o "$build/windows/noop.exe" "$root/bench/noop.c"
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
$fixed_layout "$wine" "$build/windows/noop.exe" </dev/null >/dev/null 2>&1  # warm the prefix's services
ns() { local s e; s=$(date +%s%N); $fixed_layout "$wine" "$@" </dev/null >/dev/null 2>&1; e=$(date +%s%N); echo $((e - s)); }
noop=0 exe=0 n=100
for _ in $(seq $n); do
  noop=$((noop + $(ns "$build/windows/noop.exe")))
  exe=$((exe + $(ns "$build/windows/plugin_time.exe" --version)))
done
awk -v a="$noop" -v b="$exe" -v n=$n 'BEGIN {
  printf "noop.exe:                    %.2f ms\n", a / n / 1e6
  printf "plugin_time.exe --version:   %.2f ms\n", b / n / 1e6
  printf "ratio:                       %.3f\n", b / a }'

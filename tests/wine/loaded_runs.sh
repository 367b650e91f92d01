#!/usr/bin/env bash
# Runs the Windows tests again and again on a loaded machine: a second Wine
# prefix serves MCP sessions in a loop beside them, and busy loops keep every
# core occupied. Each run's CTest output is kept; the summary counts them.
#
#   tests/wine/loaded_runs.sh BUILD_DIR [RUNS]       (default 40 runs)
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$(cd "$1" && pwd) runs=${2:-40}
wine64=$(sed -n 's/^WINE64:[A-Z]*=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine64")/wineserver
logs=$build/wine-loaded
rm -rf "$logs" && mkdir -p "$logs"

# The Windows executable and the tests' own prefix come from the setup test.
(cd "$build" && ctest -R '^windows_setup$' >/dev/null)

# The second prefix: its own folder, home and runtime folder.
load_env() {
  . "$root/tests/wine/env.sh"
  export WINEPREFIX=$build/wineprefix-load HOME=$build/wine-home-load XDG_RUNTIME_DIR=$build/wine-runtime-load
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
session='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"load","version":"1"}}}
{"jsonrpc":"2.0","method":"notifications/initialized"}
{"jsonrpc":"2.0","id":2,"method":"tools/list"}
{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"convert_time","arguments":{"source_timezone":"Europe/Berlin","time":"12:00","target_timezone":"Asia/Tokyo"}}}'

pids=()
stop() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  (load_env && "$wineserver" -k 2>/dev/null) || true
}
trap stop EXIT

(load_env
 $fixed_layout "$wine64" wineboot -i >/dev/null 2>&1 || true
 sessions=0
 while :; do
   printf '%s\n' "$session" | $fixed_layout "$wine64" "$build/windows/plugin_time.exe" --mcp >/dev/null 2>&1 || true
   sessions=$((sessions + 1)); echo "$sessions" > "$logs/load-sessions"
 done) &
pids+=($!)
for _ in $(seq "$(nproc)"); do (while :; do :; done) & pids+=($!); done

passed=0 failed=0 start=$(date +%s)
for i in $(seq "$runs"); do
  if (cd "$build" && ctest -R '^windows_' --output-on-failure) > "$logs/run-$i.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "run $i failed: $logs/run-$i.log"
  fi
done
echo "windows tests under load: $runs runs, $passed passed, $failed failed," \
     "$(cat "$logs/load-sessions" 2>/dev/null || echo 0) MCP sessions in the second prefix, $(( $(date +%s) - start )) s"
[ "$failed" = 0 ]

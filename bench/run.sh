#!/usr/bin/env bash
# Runs every benchmark and prints the figures that docs/BENCHMARKS.md records.
#   bench/run.sh        (after scripts/setup.sh test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}
cmake --build "$build" --target bench_engine bench_process plugin_time >/dev/null
echo "== machine"; nproc; grep -m1 'model name' /proc/cpuinfo || true
echo "== engine"; "$build/bench/bench_engine" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== processes"; "$build/bench/bench_process"
echo "== MCP reading loop"; PLUGIN_TIME_EXE="$build/plugin_time" "$root/bench/mcp_profile.sh" ping
PLUGIN_TIME_EXE="$build/plugin_time" "$root/bench/mcp_profile.sh" current
echo "== HTTP through lighttpd"; "$root/bench/http_load.sh"
echo "== peak memory"; "$root/bench/memory.sh"
echo "== per-zone costs"; "$root/bench/plot_zone_costs.sh"

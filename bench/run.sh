#!/usr/bin/env bash
# Runs every benchmark and prints the figures that docs/BENCHMARKS.md records.
#   bench/run.sh        (after scripts/setup.sh test)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
cmake --build "$build" --target bench_engine bench_names bench_bands bench_process mcp_compare reply_floor plugin_time >/dev/null
baseline=$("$root/bench/baseline.sh")
# 966d76d: the last build before the hardening flags and the static PIE.
unhardened=$("$root/bench/baseline.sh" 966d76d)
echo "== machine"; nproc; grep -m1 'model name' /proc/cpuinfo || true
echo "== engine"; "$build/bench/bench_engine" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== zone names"; "$build/bench/bench_names" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== bands beside abseil, cctz and ICU"; "$build/bench/bench_bands"
echo "== MCP replies per second beside the baseline and the floor"
mkdir -p "$build/bench/mcp_compare.work"
"$build/bench/mcp_compare" "$build/plugin_time" "$baseline/plugin_time" "$build/bench/reply_floor" "$build/bench/mcp_compare.work"
echo "== MCP replies per second beside the last build before hardening (966d76d)"
"$build/bench/mcp_compare" "$build/plugin_time" "$unhardened/plugin_time" "$build/bench/reply_floor" "$build/bench/mcp_compare.work"
echo "== MCP tools/call in the two protocol eras (same program)"
"$build/bench/mcp_compare" --eras "$build/plugin_time" "$build/bench/mcp_compare.work"
echo "== MCP instructions per call"; "$root/bench/mcp_instructions.sh" "$build/plugin_time" "$baseline/plugin_time"
echo "== MCP instructions per call in the two protocol eras"; "$root/bench/mcp_instructions.sh" --eras "$build/plugin_time"
echo "== CGI instructions per request"; "$root/bench/cgi_instructions.sh" "$build/plugin_time" "$baseline/plugin_time"
echo "== the same replies as the baseline"; "$root/bench/session_diff.sh" "$build/plugin_time" "$baseline/plugin_time"
echo "== processes"; PLUGIN_TIME_BASELINE_EXE=$unhardened/plugin_time "$build/bench/bench_process"
echo "== HTTP through lighttpd"; "$root/bench/http_load.sh"
echo "== CGI, FastCGI and the static ceiling"; "$root/bench/http_faces.sh"
echo "== peak memory"; "$root/bench/memory.sh"
echo "== per-zone costs"; "$root/bench/plot_zone_costs.sh"

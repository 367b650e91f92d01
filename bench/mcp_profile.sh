#!/usr/bin/env bash
# Where an MCP server's time goes: 20,000 pipelined requests under
# callgrind (instruction counts, repeatable), split into the line-reading
# loop, JSON parsing and the rest.
#   bench/mcp_profile.sh [ping|current]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${PLUGIN_TIME_EXE:-$root/build/plugin_time}
kind=${1:-ping}
case "$kind" in
  ping) req='{"jsonrpc":"2.0","id":1,"method":"ping"}' ;;
  current) req='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_current_time","arguments":{"timezone":"Europe/Berlin"}}}' ;;
esac
out=$(mktemp -d)
for _ in $(seq 20000); do echo "$req"; done > "$out/in"
TZ=UTC valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$exe" --mcp < "$out/in" > /dev/null 2> "$out/log"
total=$(callgrind_annotate "$out/cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
self() { callgrind_annotate --inclusive=no "$out/cg" | awk -v f="$1" 'index($0, f) {gsub(",", "", $1); s += $1} END {print s + 0}'; }
incl() { callgrind_annotate --inclusive=yes "$out/cg" | awk -v f="$1" 'index($0, f) {gsub(",", "", $1); print $1; exit}'; }
serve_self=$(self "mcp_serve")
parse=$(incl "yyjson_read_opts")
echo "requests: 20000 $kind; instructions: $total"
awk -v t="$total" -v r="$serve_self" -v p="$parse" 'BEGIN {
  printf "line reading (mcp_serve itself, byte loop): %d (%.1f%%)\n", r, 100 * r / t
  printf "JSON parsing (yyjson_read_opts):             %d (%.1f%%)\n", p, 100 * p / t }'
rm -rf "$out"

#!/usr/bin/env bash
# Instructions per MCP tools/call under callgrind, for this build and another
# (repeatable where wall time on a shared machine is not): 2,000 pipelined
# calls of each tool, minus a run of one call to take out the start-up.
#   bench/mcp_instructions.sh OURS BASELINE
#   bench/mcp_instructions.sh --modern OURS BASELINE
#   bench/mcp_instructions.sh --eras OURS
# --modern: the same, with the calls as requests of the stateless revision.
# --eras: one program, the same calls as legacy requests and as requests of
# the stateless revision (its _meta in the params).
set -euo pipefail
modern_meta='"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{},"io.modelcontextprotocol/clientInfo":{"name":"bench","version":"1.0.0"}}'
if [ "$1" = --eras ]; then
  ours=$2 baseline=$2 columns=(legacy/call modern/call "modern x") meta=$modern_meta
elif [ "$1" = --modern ]; then
  ours=$2 baseline=$3 columns=(ours/call baseline/call ratio) meta= both_modern=$modern_meta
else
  ours=$1 baseline=$2 columns=(ours/call baseline/call ratio) meta=
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
calls=(
  'get_current_time {"name":"get_current_time","arguments":{"timezone":"Europe/Berlin"}}'
  'convert_time {"name":"convert_time","arguments":{"time":"09:00","source_timezone":"America/New_York","target_timezone":"Asia/Kolkata"}}'
  'get_time_ago {"name":"get_time_ago","arguments":{"timezone":"Asia/Tokyo","days_ago":1,"hours_ago":2}}'
)
instructions() {  # EXE INPUT
  TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
    "$1" --mcp < "$2" > /dev/null 2> /dev/null
  callgrind_annotate "$work/cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
printf '%-18s %14s %14s %8s\n' tool "${columns[@]}"
lines() {  # PARAMS COUNT
  for i in $(seq "$2"); do echo "{\"jsonrpc\":\"2.0\",\"id\":$i,\"method\":\"tools/call\",\"params\":$1}"; done
}
per() {  # EXE PARAMS
  lines "$2" 2000 > "$work/many"
  lines "$2" 1 > "$work/one"
  echo $(( ($(instructions "$1" "$work/many") - $(instructions "$1" "$work/one")) / 1999 ))
}
for entry in "${calls[@]}"; do
  name=${entry%% *} params=${entry#* }
  [ -n "${both_modern:-}" ] && params="${params%\}},$both_modern}"
  a=$(per "$ours" "$params")
  if [ -n "$meta" ]; then b=$(per "$ours" "${params%\}},$meta}"); else b=$(per "$baseline" "$params"); fi
  # The last column is the second figure over the first.
  awk -v n="$name" -v a="$a" -v b="$b" 'BEGIN { printf "%-18s %14d %14d %8.2f\n", n, a, b, b / a }'
done

#!/usr/bin/env bash
# Peak resident memory of each mode, beside the static C no-op, measured by
# bench/peak_rss (wait4's ru_maxrss of the child).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
exe=$build/plugin_time probe=$build/bench/peak_rss
export TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z
rss() { "$probe" "$@" 2>&1 >/dev/null | awk '/peak_rss_kB/ {print $2}'; }
session() {
  for i in $(seq 5000); do
    echo '{"jsonrpc":"2.0","id":'$i',"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"02:30","source_timezone":"Europe/Berlin"}}}'
    echo '{"jsonrpc":"2.0","id":'$i',"method":"tools/list"}'
    echo 'not json'
  done
}
# The 2026-07-28 era's tools with names as people write them: found, ambiguous and missed.
people_session() {
  local meta='"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}'
  for i in $(seq 2000); do
    for zone in tokyo IST Amercia/New_York +05:30 "China Standard Time"; do
      echo '{"jsonrpc":"2.0","id":'$i',"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"9:30pm","source_timezone":"'"$zone"'","date":"2026-03-08"},'"$meta"'}}'
    done
  done
}
printf '%-34s %8s\n' "run" "peak kB"
printf '%-34s %8s\n' "static C no-op (floor)" "$(rss "$build/bench/noop_c" </dev/null)"
printf '%-34s %8s\n' "--version" "$(rss "$exe" --version </dev/null)"
printf '%-34s %8s\n' "--meta" "$(rss "$exe" --meta </dev/null)"
printf '%-34s %8s\n' "--schema" "$(rss "$exe" --schema </dev/null)"
printf '%-34s %8s\n' "CGI action=info" "$(QUERY_STRING=action=info rss "$exe" </dev/null)"
printf '%-34s %8s\n' "CGI action=zones" "$(QUERY_STRING=action=zones rss "$exe" </dev/null)"
printf '%-34s %8s\n' "CGI page" "$(QUERY_STRING= rss "$exe" </dev/null)"
big=$(mktemp); head -c 1048575 /dev/zero | tr '\0' ' ' > "$big"
printf '%-34s %8s\n' "CGI POST of 1,048,575 bytes" "$(REQUEST_METHOD=POST CONTENT_LENGTH=1048575 QUERY_STRING=action=current rss "$exe" <"$big")"
rm -f "$big"
printf '%-34s %8s\n' "MCP, 15,000 mixed messages" "$(session | rss "$exe" --mcp)"
printf '%-34s %8s\n' "MCP, 10,000 calls with people's names" "$(people_session | rss "$exe" --mcp)"

#!/usr/bin/env bash
# Load through lighttpd on loopback, in the full check: tools/call POSTs to
# the MCP endpoint at concurrency 16 for long enough to send at least 20,000,
# then the same load on the JSON API's action=convert in the same run. Every
# reply is checked; any failed or malformed reply, any socket error or fewer
# than 20,000 requests fails the test. Prints requests per second for both.
#   tests/load/http_load_test.sh [SECONDS]     (default 30 s per load)
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
self=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-30}
command -v wrk >/dev/null || { echo "http_load_test: wrk is not installed (apt-get install wrk)" >&2; exit 1; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z start_web_host "$port"

expect_convert='"target":{"timezone":"Asia/Kolkata","datetime":"2025-06-01T18:30:00+05:30"'
status=0
load() {  # LABEL URL
  local out
  out=$(wrk -t2 -c16 -d"${seconds}s" --timeout 10s -s "$self/check_replies.lua" "$2")
  local line=$(grep '^requests ' <<<"$out")
  echo "$1: $line"
  read -r _ requests _ <<<"$line"
  if ! grep -q 'failed or malformed 0, socket errors 0$' <<<"$line" || [ "$requests" -lt 20000 ]; then
    echo "FAIL: $1 (needs at least 20000 requests, all whole)"; echo "$out"; status=1
  fi
}
LOAD_METHOD=POST LOAD_EXPECT="$expect_convert" \
LOAD_HEADERS=$'Content-Type: application/json\nMCP-Protocol-Version: 2026-07-28\nMcp-Method: tools/call\nMcp-Name: convert_time' \
LOAD_BODY='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"09:00","source_timezone":"America/New_York","target_timezone":"Asia/Kolkata"},"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}}}' \
  load "MCP /mcp tools/call convert_time" "http://127.0.0.1:$port/plugin_time/mcp"
LOAD_METHOD=GET LOAD_EXPECT="$expect_convert" LOAD_HEADERS= LOAD_BODY= \
  load "JSON API action=convert" "http://127.0.0.1:$port/plugin_time?action=convert&time=09:00&source_timezone=America%2FNew_York&target_timezone=Asia%2FKolkata"
exit $status

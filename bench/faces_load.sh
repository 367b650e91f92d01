# Shared by the scripts that load the HTTP faces (http_faces.sh, nginx_faces.sh),
# sourced after they set root, seconds and rounds: the two requests (an
# action=current and an MCP tools/call) with the text each reply must hold,
# a wrk load that checks every reply and adds its rate to a total, and the
# means and ratios of the totals.
current='action=current&timezone=Europe%2FBerlin'
mcp_body='{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"convert_time","arguments":{"time":"09:00","source_timezone":"America/New_York","target_timezone":"Asia/Kolkata"},"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}}}}'
mcp_headers=$'Content-Type: application/json\nMCP-Protocol-Version: 2026-07-28\nMcp-Method: tools/call\nMcp-Name: convert_time'
mcp() { curl -fs -X POST -H 'Content-Type: application/json' -H 'MCP-Protocol-Version: 2026-07-28' \
          -H 'Mcp-Method: tools/call' -H 'Mcp-Name: convert_time' --data-binary "$mcp_body" "$1"; }
expect_current='"datetime":"2025-06-01T14:00:00+02:00"'
expect_mcp='"datetime":"2025-06-01T18:30:00+05:30"'
checker=$root/tests/load/check_replies.lua
load_from=$(basename "$0" .sh)

declare -A total
load() {  # NAME URL METHOD EXPECT
  local line rate body= headers=
  [ "$3" = POST ] && body=$mcp_body headers=$mcp_headers
  line=$(LOAD_METHOD=$3 LOAD_BODY=$body LOAD_HEADERS=$headers LOAD_EXPECT=$4 \
         wrk -t2 -c8 -d"${seconds}s" --timeout 10s -s "$checker" "$2" | grep '^requests ')
  grep -q 'failed or malformed 0, socket errors 0$' <<<"$line" || { echo "$load_from: $1: $line" >&2; exit 1; }
  rate=$(sed -E 's/.*: ([0-9]+)\/s.*/\1/' <<<"$line")
  total[$1]=$(( ${total[$1]:-0} + rate ))
  printf '  %-32s %8d/s\n' "$1" "$rate"
}
mean() { echo $(( total[$1] / rounds )); }
ratio() { python3 -c "print(f'{$1/$2:.3f}')"; }

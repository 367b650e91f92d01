#!/usr/bin/env bash
# Serves the World time page through lighttpd on loopback, in the
# foreground, until Ctrl-C.
#
#   scripts/serve.sh [--port N] [--password P] [--mcp-hosts NAMES]
#
# The MCP endpoint is http://127.0.0.1:PORT/plugin_time/mcp. --mcp-hosts
# names the node's own host names (comma-separated) that the endpoint accepts
# in Host and Origin besides localhost, 127.0.0.1 and [::1].
# PORT, VANTO_PASSWORD and PLUGIN_TIME_MCP_HOSTS may be given in the
# environment instead; TZ and KD_TIME_NOW, when set, are passed on to every
# request.
set -euo pipefail
source "$(dirname "$0")/common.sh"
port=${PORT:-8080}
password=${VANTO_PASSWORD:-}
mcp_hosts=${PLUGIN_TIME_MCP_HOSTS:-}
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    --mcp-hosts) mcp_hosts=$2; shift 2 ;;
    *) echo "usage: scripts/serve.sh [--port N] [--password P] [--mcp-hosts NAMES]" >&2; exit 2 ;;
  esac
done
exe=$build/plugin_time
[ -x "$exe" ] || { echo "serve: $exe is missing; run scripts/setup.sh first" >&2; exit 1; }

run=$build/host/$port
mkdir -p "$run/www"
quote() { local v=${1//\\/\\\\}; printf '"%s"' "${v//\"/\\\"}"; }
env_lines="  \"PLUGIN_TIME_EXE\" => $(quote "$exe"),
  \"VANTO_PASSWORD\" => $(quote "$password"),
  \"PLUGIN_TIME_MCP_HOSTS\" => $(quote "$mcp_hosts")"
for var in TZ KD_TIME_NOW; do
  if [ -n "${!var+x}" ]; then env_lines+=",
  \"$var\" => $(quote "${!var}")"; fi
done
awk -v host=127.0.0.1 -v port="$port" -v www="$run/www" -v run="$run" -v exe="$exe" \
    -v hub="$here/host/hub.cgi" -v env="$env_lines" '
  { gsub(/@HOST@/, host); gsub(/@PORT@/, port); gsub(/@WWW@/, www); gsub(/@RUN@/, run);
    gsub(/@EXE@/, exe); gsub(/@HUB@/, hub); if ($0 == "@ENV@") $0 = env; print }' \
  "$here/host/lighttpd.conf.in" > "$run/lighttpd.conf"

echo "World time page: http://127.0.0.1:$port/plugin_time   MCP endpoint: http://127.0.0.1:$port/plugin_time/mcp   (Ctrl-C stops the server)"
exec lighttpd -D -f "$run/lighttpd.conf"

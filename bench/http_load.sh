#!/usr/bin/env bash
# Requests per second through the local web host (lighttpd running
# plugin_time as CGI) for action=current, with wrk on loopback. Bounded:
# 4 connections for 10 seconds.
#   bench/http_load.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-18181}
command -v wrk >/dev/null || { echo "http_load: wrk is not installed (apt-get install wrk)" >&2; exit 1; }
TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z "$root/scripts/serve.sh" --port "$port" >/dev/null 2>&1 &
server=$!
# The server's own exit status after the TERM is no verdict (and set -e
# would let it replace the script's).
trap 'kill $server 2>/dev/null && wait $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do curl -fs "http://127.0.0.1:$port/plugins" >/dev/null 2>&1 && break; sleep 0.1; done
wrk -t2 -c4 -d10s --timeout 5s "http://127.0.0.1:$port/plugin_time?action=current&timezone=Europe%2FBerlin"

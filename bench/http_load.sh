#!/usr/bin/env bash
# Requests per second through the local web host (lighttpd running
# plugin_time as CGI) for action=current, with wrk on loopback. Bounded:
# 4 connections for 10 seconds.
#   bench/http_load.sh [PORT]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
port=${1:-18181}
command -v wrk >/dev/null || { echo "http_load: wrk is not installed (apt-get install wrk)" >&2; exit 1; }
TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z start_web_host "$port"
wrk -t2 -c4 -d10s --timeout 5s "http://127.0.0.1:$port/plugin_time?action=current&timezone=Europe%2FBerlin"

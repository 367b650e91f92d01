#!/usr/bin/env bash
# Where the time of a FastCGI request goes: one wrk load through lighttpd's
# mod_fastcgi (2 processes), then the CPU seconds (user and system) that
# lighttpd, each application process and wrk spent on it.
#   bench/fastcgi_cpu_split.sh [SECONDS]      (default 5)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
seconds=${1:-5}
exe=$build/plugin_time
run=$build/bench/fastcgi_cpu_split
rm -rf "$run" && mkdir -p "$run/www"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$run/lighttpd.conf" <<CONF
server.modules += ("mod_fastcgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$run/www"
server.errorlog = "$run/error.log"
fastcgi.server = ("/fastcgi" => (("socket" => "$run/socket", "bin-path" => "$exe", "max-procs" => 2,
  "check-local" => "disable", "bin-environment" => ("TZ" => "UTC", "KD_TIME_NOW" => "2025-06-01T12:00:00Z"))))
CONF
lighttpd -D -f "$run/lighttpd.conf" &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -fs "http://127.0.0.1:$port/fastcgi?action=info" >/dev/null 2>&1 && break; sleep 0.1; done
tick=$(getconf CLK_TCK)
cpu() { awk -v t="$tick" '{printf "%.2f user %.2f system", $14/t, $15/t}' "/proc/$1/stat"; }
apps=$(pgrep -f "^$exe$" -P "$server_pid" | tr '\n' ' ')
rate=$( { /usr/bin/time -f "wrk: %U user %S system" wrk -t2 -c8 -d"${seconds}s" \
          "http://127.0.0.1:$port/fastcgi?action=current&timezone=Europe%2FBerlin"; } 2>&1 | grep -E 'Requests/sec|^wrk:')
echo "$rate"
echo "lighttpd: $(cpu "$server_pid")"
for pid in $apps; do echo "plugin_time $pid: $(cpu "$pid")"; done

#!/usr/bin/env bash
# Where the time of a FastCGI request goes: one wrk load through a web
# server, then the CPU seconds (user and system) that the web server, each
# application process and wrk spent on it, and those per request.
#   bench/fastcgi_cpu_split.sh [SECONDS] [lighttpd | nginx | nginx-kept | nginx-static] [PROCS] [KEEPALIVE] [floor]
# lighttpd (the default): mod_fastcgi, a connection per request, 2 processes.
# nginx: one worker, the processes started by spawn-fcgi (PROCS, default 2),
# a connection per request. nginx-kept: the same with fastcgi_keep_conn on
# and an upstream keepalive of KEEPALIVE (default PROCS - 1; it must stay
# below PROCS, as a process serves one connection at a time). nginx-static:
# the same nginx serving the application's reply as a static file, the
# ceiling the other faces are held against. floor: the application is
# bench/fastcgi_floor replaying plugin_time's reply, what any application
# would cost at the least.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
seconds=${1:-5}
server=${2:-lighttpd}
procs=${3:-2}
keep=${4:-$((procs - 1))}
run=$build/bench/fastcgi_cpu_split
rm -rf "$run" && mkdir -p "$run/www"
query='action=current&timezone=Europe%2FBerlin'
app=("$build/plugin_time")
if [ "${5:-}" = floor ]; then
  env -i TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z REQUEST_METHOD=GET QUERY_STRING="$query" \
    "$build/plugin_time" < /dev/null > "$run/reply"
  app=("$build/bench/fastcgi_floor" "$run/reply")
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
case $server in
  lighttpd)
    cat > "$run/lighttpd.conf" <<CONF
server.modules += ("mod_fastcgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$run/www"
server.errorlog = "$run/error.log"
fastcgi.server = ("/fastcgi" => (("socket" => "$run/socket", "bin-path" => "${app[*]}", "max-procs" => 2,
  "check-local" => "disable", "bin-environment" => ("TZ" => "UTC", "KD_TIME_NOW" => "2025-06-01T12:00:00Z"))))
CONF
    lighttpd -D -f "$run/lighttpd.conf" &
    server_pid=$! ;;
  nginx | nginx-kept | nginx-static)
    [ "$keep" -ge 1 ] && [ "$keep" -lt "$procs" ] || { echo "fastcgi_cpu_split: the keepalive ($keep) must be 1 to PROCS - 1" >&2; exit 2; }
    kept=""
    [ "$server" = nginx-kept ] && kept="fastcgi_keep_conn on;"
    upstream_keep=""
    [ "$server" = nginx-kept ] && upstream_keep="keepalive $keep;"
    source "$(dirname "$0")/nginx_conf.sh"
    nginx_conf "$run" "  upstream app { server unix:$run/socket; $upstream_keep }
  server {
    listen 127.0.0.1:$port;
    root $run/www;
    location /fastcgi { include /etc/nginx/fastcgi_params; $kept fastcgi_pass app; }
  }"
    env -i PATH=/usr/bin:/bin TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z \
      spawn-fcgi -s "$run/socket" -M 0600 -F "$procs" -P "$run/spawn.pids" -- "${app[@]}" >/dev/null
    nginx -c "$run/nginx.conf" -p "$run" &
    server_pid=$! ;;
  *) echo "fastcgi_cpu_split: no server $server" >&2; exit 2 ;;
esac
trap 'kill $server_pid $(cat "$run/spawn.pids" 2>/dev/null) 2>/dev/null; wait $server_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -fs "http://127.0.0.1:$port/fastcgi?action=info" >/dev/null 2>&1 && break; sleep 0.1; done
url="http://127.0.0.1:$port/fastcgi?$query"
if [ "$server" = nginx-static ]; then  # the very bytes the application answers with
  curl -fs "$url" > "$run/www/current.json"
  url="http://127.0.0.1:$port/current.json"
fi
tick=$(getconf CLK_TCK)
# Time on a CPU in nanoseconds, as the scheduler counts it (exact, where the
# user and system split of /proc/PID/stat is sampled at each clock tick).
ticks() { awk '{print $1}' "/proc/$1/schedstat"; }
cpu() { awk -v t="$tick" '{printf "%.2f user %.2f system", $14/t, $15/t}' "/proc/$1/stat"; }
if [ "$server" = lighttpd ]; then
  apps=$(pgrep -P "$server_pid" | tr '\n' ' ')
  web=$server_pid
else
  apps=$(tr '\n' ' ' < "$run/spawn.pids")
  web=$(pgrep -P "$server_pid" nginx)  # the worker
fi
# Time already spent before the load (start-up, the readiness probe) is taken out.
declare -A before
for pid in $web $apps; do before[$pid]=$(ticks "$pid"); done
out=$( { /usr/bin/time -f "wrk: %U user %S system" wrk -t2 -c8 -d"${seconds}s" "$url"; } 2>&1)
grep -E 'Requests/sec|requests in|Non-2xx|Socket errors' <<<"$out"
requests=$(sed -nE 's/^ *([0-9]+) requests in.*/\1/p' <<<"$out")
per() { python3 -c "print(f'{($1 - $2) / $requests / 1e3:.1f}')"; }
wrk_seconds=$(sed -nE 's/^wrk: ([0-9.]+) user ([0-9.]+) system$/\1 + \2/p' <<<"$out")
echo "$(grep '^wrk:' <<<"$out"), $(per "($wrk_seconds) * 1e9" 0) us a request"
echo "$server: $(cpu "$web"), $(per "$(ticks "$web")" "${before[$web]}") us a request"
app_ticks=0
for pid in $apps; do
  echo "${app[0]##*/} $pid: $(cpu "$pid"), $(per "$(ticks "$pid")" "${before[$pid]}") us a request"
  app_ticks=$(( app_ticks + $(ticks "$pid") - ${before[$pid]} ))
done
echo "${app[0]##*/}, all processes: $(per "$app_ticks" 0) us a request ($requests requests, load $(cut -d' ' -f1-3 /proc/loadavg))"

#!/usr/bin/env bash
# FastCGI through nginx against nginx's own ceiling, in one interleaved run
# on loopback: the same reply bytes served as a static file, then
# action=current and an MCP tools/call through FastCGI with a connection per
# request, and through FastCGI with kept connections (fastcgi_keep_conn on,
# an upstream keepalive). Each FastCGI upstream has its own processes
# (spawn-fcgi, PROCS of them) on its own socket, so a connection the kept
# upstream holds never takes a process from the other. Rounds alternate the
# loads so that the machine's drift falls on all of them alike; every reply
# is checked (status 200 and the expected text). The figures are requests
# per second and the ratios to the static file.
#   bench/nginx_faces.sh [SECONDS] [ROUNDS] [PROCS] [KEEPALIVE]
#                                      (default 5 s, 3 rounds, 2 processes, 1)
# One nginx worker; a process serves one connection at a time, so the
# keepalive (idle connections nginx holds per worker) must stay below PROCS.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
seconds=${1:-5}
rounds=${2:-3}
procs=${3:-2}
keep=${4:-1}
[ "$keep" -lt "$procs" ] || { echo "nginx_faces: the keepalive ($keep) must be below the processes ($procs)" >&2; exit 2; }
exe=$build/plugin_time
for tool in wrk nginx spawn-fcgi curl; do
  command -v "$tool" >/dev/null || { echo "nginx_faces: $tool is not installed" >&2; exit 1; }
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
run=$build/bench/nginx_faces
rm -rf "$run" && mkdir -p "$run/www"
fastcgi='fastcgi_split_path_info ^(/[a-z]+)(/.*)?$; include /etc/nginx/fastcgi_params; fastcgi_param PATH_INFO $fastcgi_path_info;'
source "$(dirname "$0")/nginx_conf.sh"
nginx_conf "$run" "  types { application/json json; }
  charset utf-8;
  charset_types application/json;
  upstream per_request { server unix:$run/per_request.socket; }
  upstream kept { server unix:$run/kept.socket; keepalive $keep; }
  server {
    listen 127.0.0.1:$port;
    root $run/www;
    location /fastcgi { $fastcgi fastcgi_pass per_request; }
    location /kept { $fastcgi fastcgi_keep_conn on; fastcgi_pass kept; }
  }"
# A fixed clock, so that every reply is the same bytes as the static file.
for socket in per_request kept; do
  env -i PATH=/usr/bin:/bin TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z \
    spawn-fcgi -s "$run/$socket.socket" -M 0600 -F "$procs" -P "$run/$socket.pids" -- "$exe" >/dev/null
done
nginx -c "$run/nginx.conf" -p "$run" &
server_pid=$!
# (spawn-fcgi ends its pid file without a line feed: awk keeps the files' last
# and first pids apart, where cat would join them and leave both running)
trap 'kill $server_pid $(awk 1 "$run"/*.pids 2>/dev/null) 2>/dev/null; wait $server_pid 2>/dev/null || true' EXIT
base=http://127.0.0.1:$port
for _ in $(seq 100); do curl -fs "$base/fastcgi?action=info" >/dev/null 2>&1 && break; sleep 0.1; done

source "$(dirname "$0")/faces_load.sh"
# The static files hold the very bytes the program answers with, and both
# upstreams must answer alike.
curl -fs "$base/fastcgi?$current" > "$run/www/current.json"
mcp "$base/fastcgi/mcp" > "$run/www/mcp.json"
cmp -s "$run/www/current.json" <(curl -fs "$base/kept?$current") || { echo "nginx_faces: kept and per-request differ" >&2; exit 1; }
cmp -s "$run/www/mcp.json" <(mcp "$base/kept/mcp") || { echo "nginx_faces: kept and per-request differ on /mcp" >&2; exit 1; }
echo "nginx $(nginx -v 2>&1 | sed 's/.*nginx\///'), 1 worker, wrk -t2 -c8 -d${seconds}s, $procs FastCGI processes per upstream, keepalive $keep, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); replies $(wc -c < "$run/www/current.json") and $(wc -c < "$run/www/mcp.json") bytes"
for round in $(seq "$rounds"); do
  echo "round $round"
  load "static current.json" "$base/current.json" GET "$expect_current"
  load "FastCGI action=current" "$base/fastcgi?$current" GET "$expect_current"
  load "FastCGI kept action=current" "$base/kept?$current" GET "$expect_current"
  load "static mcp.json" "$base/mcp.json" GET "$expect_mcp"
  load "FastCGI /mcp tools/call" "$base/fastcgi/mcp" POST "$expect_mcp"
  load "FastCGI kept /mcp tools/call" "$base/kept/mcp" POST "$expect_mcp"
done
echo "means over $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
for reply in current mcp; do
  if [ $reply = current ]; then f="FastCGI action=current" k="FastCGI kept action=current"
  else f="FastCGI /mcp tools/call" k="FastCGI kept /mcp tools/call"; fi
  s=$(mean "static $reply.json") a=$(mean "$f") b=$(mean "$k")
  echo "  $reply: static $s/s; FastCGI per request $a/s ($(ratio "$a" "$s") of static); kept $b/s ($(ratio "$b" "$s") of static, $(ratio "$b" "$a") x per request)"
done

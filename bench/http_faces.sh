#!/usr/bin/env bash
# The HTTP faces against the web server's own ceiling, in one interleaved
# run through one lighttpd on loopback: the same reply bytes served as a
# static file, then action=current and an MCP tools/call through the CGI
# program (a process per request) and through FastCGI (as many kept
# processes as cores). Rounds alternate the six loads so that the machine's
# drift falls on all of them alike. Every reply is checked; the figures are
# requests per second, with the ratios to the ceiling, and the peak resident
# memory of each FastCGI process at the end.
#   bench/http_faces.sh [SECONDS] [ROUNDS]      (default 5 s, 3 rounds)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
seconds=${1:-5}
rounds=${2:-3}
exe=$build/plugin_time
for tool in wrk lighttpd curl; do
  command -v "$tool" >/dev/null || { echo "http_faces: $tool is not installed" >&2; exit 1; }
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
run=$build/bench/http_faces
rm -rf "$run" && mkdir -p "$run/www"
procs=$(nproc)
# A fixed clock, so that every reply is the same bytes as the static file.
clock='"TZ" => "UTC", "KD_TIME_NOW" => "2025-06-01T12:00:00Z"'
cat > "$run/lighttpd.conf" <<CONF
server.modules += ("mod_alias", "mod_setenv", "mod_cgi", "mod_fastcgi")
server.bind = "127.0.0.1"
server.port = $port
server.document-root = "$run/www"
server.errorlog = "$run/error.log"
mimetype.assign = (".json" => "application/json; charset=utf-8")
alias.url = ("/cgi" => "$exe")
\$HTTP["url"] =~ "^/cgi" { cgi.assign = ("" => "") }
setenv.add-environment = ($clock)
fastcgi.server = ("/fastcgi" => ((
  "socket" => "$run/fastcgi.socket", "bin-path" => "$exe", "max-procs" => $procs,
  "check-local" => "disable", "bin-environment" => ($clock)
)))
CONF
lighttpd -D -f "$run/lighttpd.conf" &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null || true' EXIT
base=http://127.0.0.1:$port
for _ in $(seq 100); do curl -fs "$base/fastcgi?action=info" >/dev/null 2>&1 && break; sleep 0.1; done

source "$(dirname "$0")/faces_load.sh"
# The static files hold the very bytes the program answers with, and both
# faces must answer alike.
curl -fs "$base/fastcgi?$current" > "$run/www/current.json"
mcp "$base/fastcgi/mcp" > "$run/www/mcp.json"
cmp -s "$run/www/current.json" <(curl -fs "$base/cgi?$current") || { echo "http_faces: CGI and FastCGI differ" >&2; exit 1; }
cmp -s "$run/www/mcp.json" <(mcp "$base/cgi/mcp") || { echo "http_faces: CGI and FastCGI differ on /mcp" >&2; exit 1; }
echo "lighttpd $(lighttpd -v | sed -E 's/lighttpd\/([^ ]+).*/\1/'), wrk -t2 -c8 -d${seconds}s, $procs FastCGI processes, $(nproc) cores; replies $(wc -c < "$run/www/current.json") and $(wc -c < "$run/www/mcp.json") bytes"
for round in $(seq "$rounds"); do
  echo "round $round"
  load "static current.json" "$base/current.json" GET "$expect_current"
  load "CGI action=current" "$base/cgi?$current" GET "$expect_current"
  load "FastCGI action=current" "$base/fastcgi?$current" GET "$expect_current"
  load "static mcp.json" "$base/mcp.json" GET "$expect_mcp"
  load "CGI /mcp tools/call" "$base/cgi/mcp" POST "$expect_mcp"
  load "FastCGI /mcp tools/call" "$base/fastcgi/mcp" POST "$expect_mcp"
done
echo "means over $rounds rounds"
for reply in current mcp; do
  if [ $reply = current ]; then cgi="CGI action=current" fcgi="FastCGI action=current"
  else cgi="CGI /mcp tools/call" fcgi="FastCGI /mcp tools/call"; fi
  s=$(mean "static $reply.json") c=$(mean "$cgi") f=$(mean "$fcgi")
  echo "  $reply: static $s/s; CGI $c/s ($(ratio "$c" "$s") of static); FastCGI $f/s ($(ratio "$f" "$s") of static, $(ratio "$f" "$c") x CGI)"
done
echo "peak resident memory of each FastCGI process (VmHWM):"
for pid in $(pgrep -f "^$exe$" -P "$server_pid"); do echo "  pid $pid: $(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")"; done

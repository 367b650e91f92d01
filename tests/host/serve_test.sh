#!/usr/bin/env bash
# scripts/serve.sh on a first run: the page's address is printed only once the
# server answers there, and a port that another program holds is said so,
# with the advice to choose one by --port, and a non-zero exit (never the
# address of someone else's server). Both for lighttpd (CGI) and nginx.
#   tests/host/serve_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root
export PLUGIN_TIME_BUILD_DIR=$(cd "$1" && pwd)
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL $1"; status=1; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

for mode in cgi nginx; do
  flags=()
  [ $mode = nginx ] && flags=(--nginx)
  # A free port: the first line of output is the address, and it answers the
  # moment it is printed.
  port=$(free_port)
  "$root/scripts/serve.sh" "${flags[@]}" --port "$port" > "$tmp/out" 2> "$tmp/err" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/out" ] && break; sleep 0.05; done
  reply=$(curl -s -m 5 "http://127.0.0.1:$port/plugin_time?action=info")
  if grep -q "^World time page: http://127.0.0.1:$port/plugin_time " "$tmp/out" && grep -q '"ok":true' <<<"$reply"; then
    echo "ok $mode: the address is printed once the page answers there"
  else
    fail "$mode: printed \"$(cat "$tmp/out")\", then the page answered \"$reply\" ($(cat "$tmp/err"))"
  fi
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null

  # A port another program listens on (a plain loopback listener here).
  port=$(free_port)
  python3 -c 'import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8); print("ready", flush=True); time.sleep(60)' "$port" > "$tmp/holder" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/holder" ] && break; sleep 0.05; done
  timeout 20 "$root/scripts/serve.sh" "${flags[@]}" --port "$port" > "$tmp/out" 2> "$tmp/err"
  code=$?
  if [ $code != 0 ] && [ $code != 124 ] && [ ! -s "$tmp/out" ] &&
     grep -q "port $port on 127.0.0.1 is taken" "$tmp/err" && grep -q -- '--port N' "$tmp/err"; then
    echo "ok $mode: a taken port is said so, with --port N, exit $code"
  else
    fail "$mode on a taken port: exit $code, printed \"$(cat "$tmp/out")\", said \"$(cat "$tmp/err")\""
  fi
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null
done
exit $status

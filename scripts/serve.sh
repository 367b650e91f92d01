#!/usr/bin/env bash
# Serves the World time page on loopback, in the foreground, until Ctrl-C:
# through lighttpd, running the executable as a CGI program (the default) or
# as a FastCGI application (--fastcgi), or through nginx, with the FastCGI
# processes started by spawn-fcgi (--nginx). --systemd (alone for lighttpd,
# or with --nginx) starts the FastCGI process as the shipped systemd units do
# (docs/systemd/: the command of plugin_time-fastcgi.service, with the socket
# of plugin_time-fastcgi.socket as its standard input), through
# systemd-socket-activate, which passes the socket as systemd does; it needs
# no running systemd.
#
#   scripts/serve.sh [--fastcgi | --nginx | --systemd [--nginx]] [--procs N] [--port N] [--password P] [--mcp-hosts NAMES]
#
# The addresses are printed once the server listens. A port that something
# else holds is said so (exit 1), with the advice to pick another by --port.
#
# The MCP endpoint is http://127.0.0.1:PORT/plugin_time/mcp. --mcp-hosts
# names the node's own host names (comma-separated) that the endpoint accepts
# in Host and Origin besides localhost, 127.0.0.1 and [::1]. --procs sets how
# many FastCGI processes run (default: one per processor core).
# PORT, VANTO_PASSWORD and PLUGIN_TIME_MCP_HOSTS may be given in the
# environment instead; TZ and KD_TIME_NOW, when set, are passed on to every
# request (under FastCGI, to every process), and so is
# PLUGIN_TIME_REQUEST_DEADLINE (which only FastCGI reads).
set -euo pipefail
source "$(dirname "$0")/common.sh"
usage="usage: scripts/serve.sh [--fastcgi | --nginx | --systemd [--nginx]] [--procs N] [--port N] [--password P] [--mcp-hosts NAMES]"
port=${PORT:-8080}
password=${VANTO_PASSWORD:-}
mcp_hosts=${PLUGIN_TIME_MCP_HOSTS:-}
mode=cgi
systemd=0
procs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --fastcgi) mode=fastcgi; shift ;;
    --nginx) mode=nginx; shift ;;
    --systemd) systemd=1; shift ;;
    --procs) procs=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    --mcp-hosts) mcp_hosts=$2; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
exe=$build/plugin_time
[ -x "$exe" ] || { echo "serve: $exe is missing; run scripts/setup.sh first" >&2; exit 1; }

run=$build/host/$port
mkdir -p "$run/www"
rm -f "$run/plugin_time.socket"
# fill TEMPLATE OUT NAME=VALUE...: the template with each @NAME@ replaced, and
# a line that is @ENV@ alone replaced by the environment lines.
fill() {
  local template=$1 out=$2; shift 2
  awk -v env="$env_lines" -v pairs="$(printf '%s\n' "$@")" '
    BEGIN { n = split(pairs, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") {
              eq = index(list[i], "="); name[i] = "@" substr(list[i], 1, eq - 1) "@"; value[i] = substr(list[i], eq + 1) } }
    { if ($0 == "@ENV@") { print env; next }
      for (i = 1; i <= n; i++) if (i in name) { v = value[i]; gsub(/\\/, "\\\\", v); gsub(/&/, "\\\\&", v); gsub(name[i], v) }
      print }' "$template" > "$out"
}
quote() { local v=${1//\\/\\\\}; printf '"%s"' "${v//\"/\\\"}"; }
env_lines="  \"PLUGIN_TIME_EXE\" => $(quote "$exe"),
  \"VANTO_PASSWORD\" => $(quote "$password"),
  \"PLUGIN_TIME_MCP_HOSTS\" => $(quote "$mcp_hosts")"
for var in TZ KD_TIME_NOW PLUGIN_TIME_REQUEST_DEADLINE; do
  if [ -n "${!var+x}" ]; then env_lines+=",
  \"$var\" => $(quote "${!var}")"; fi
done
places=(HOST=127.0.0.1 PORT="$port" WWW="$run/www" RUN="$run" EXE="$exe" HUB="$here/host/hub.cgi" PROCS="$procs")

# listening PORT: true when something accepts connections on 127.0.0.1:PORT.
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
taken() {
  echo "serve: port $port on 127.0.0.1 is taken by another program; choose a free one with --port N (e.g. scripts/serve.sh --port $((port + 1)))" >&2
  exit 1
}
# Said before starting, so no other server's page is ever announced as ours.
if listening "$port"; then taken; fi

# serve COMMAND...: starts the web server in the background and waits until it
# listens, then announces the addresses; a server that stops first failed
# (a port taken meanwhile is told as above).
serve() {
  "$@" 2> "$run/server.err" &
  server_pid=$!
  local _
  for _ in $(seq 200); do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      if grep -qi 'address already in use' "$run/server.err" "$run/error.log" 2>/dev/null; then taken; fi
      echo "serve: the web server stopped at start:" >&2
      cat "$run/server.err" >&2; tail -5 "$run/error.log" 2>/dev/null >&2
      exit 1
    fi
    if listening "$port"; then
      echo "World time page: http://127.0.0.1:$port/plugin_time   MCP endpoint: http://127.0.0.1:$port/plugin_time/mcp   ($label; Ctrl-C stops the server)"
      return
    fi
    sleep 0.05
  done
  echo "serve: the web server did not listen on 127.0.0.1:$port within 10 s" >&2
  exit 1
}
# The processes get only what a FastCGI application needs from its
# environment; the password and host names come with each request.
process_env=(PATH=/usr/bin:/bin)
for var in TZ KD_TIME_NOW PLUGIN_TIME_REQUEST_DEADLINE; do [ -n "${!var+x}" ] && process_env+=("$var=${!var}"); done
stop() {  # the server may have gone already (it shares the caller's signals); the processes must go too
  kill ${server_pid:-} ${activator_pid:-} $(cat "$run/spawn.pids" 2>/dev/null) 2>/dev/null || true
  wait 2>/dev/null || true
}
trap 'stop; exit 0' INT TERM
trap stop EXIT
rm -f "$run/spawn.pids" "$run/error.log"

# start_as_units: the FastCGI process on $run/plugin_time.socket, started as
# plugin_time-fastcgi.service is by its socket: the unit's own command (its
# /usr/bin/plugin_time being this build's) with the listening socket as
# standard input, started at the first connection.
start_as_units() {
  local units=${PLUGIN_TIME_UNIT_DIR:-$root/docs/systemd}
  local service=$units/plugin_time-fastcgi.service
  grep -qx 'StandardInput=socket' "$service" && grep -qx 'Accept=no' "$units/plugin_time-fastcgi.socket" ||
    { echo "serve: $service does not take its socket as standard input" >&2; exit 1; }
  local command
  command=$(sed -n 's/^ExecStart=//p' "$service")
  command=${command//\/usr\/bin\/plugin_time/$exe}
  install_missing systemd
  local -a setenv=()
  local e
  for e in "${process_env[@]}"; do setenv+=(-E "$e"); done
  # systemd-socket-activate hands over the socket as descriptor 3 (LISTEN_FDS);
  # StandardInput=socket makes it descriptor 0, as this does.
  # shellcheck disable=SC2086  # the unit's command line, split as systemd splits it
  env -i PATH=/usr/bin:/bin systemd-socket-activate -l "$run/plugin_time.socket" "${setenv[@]}" \
    -- /bin/sh -c 'exec "$@" 0<&3 3<&-' sh $command 2> "$run/activator.err" &
  activator_pid=$!
  local _
  for _ in $(seq 100); do [ -S "$run/plugin_time.socket" ] && return; sleep 0.05; done
  echo "serve: systemd-socket-activate did not listen:" >&2; cat "$run/activator.err" >&2; exit 1
}

if [ "$mode" != nginx ]; then
  route=$mode
  label=$mode
  if [ $systemd = 1 ]; then route=socket label="lighttpd, FastCGI as the systemd units start it"; start_as_units; fi
  fill "$here/host/route-$route.conf.in" "$run/route.conf" "${places[@]}"
  fill "$here/host/lighttpd.conf.in" "$run/lighttpd.conf" "${places[@]}"
  serve lighttpd -D -f "$run/lighttpd.conf"
  wait "$server_pid"
  exit
fi

install_missing nginx spawn-fcgi
# nginx: its strings cannot carry these characters safely.
case "$password$mcp_hosts" in *[\"\$\\]*) echo "serve: with --nginx the password and host names may not contain \", \$ or \\" >&2; exit 2 ;; esac
user=""
[ "$(id -u)" = 0 ] && user="user root root;"  # the workers reach the socket and run folder as the caller
fill "$here/host/nginx.conf.in" "$run/nginx.conf" "${places[@]}" PASSWORD="$password" MCP_HOSTS="$mcp_hosts" USER="$user"
if [ $systemd = 1 ]; then
  label="nginx, FastCGI as the systemd units start it"
  start_as_units
else
  label=nginx
  env -i "${process_env[@]}" spawn-fcgi -s "$run/plugin_time.socket" -M 0600 -F "$procs" -P "$run/spawn.pids" -- "$exe" >/dev/null
fi
serve nginx -c "$run/nginx.conf" -p "$run"
wait "$server_pid"

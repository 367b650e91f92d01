#!/usr/bin/env bash
# Serves the World time page on loopback, in the foreground, until Ctrl-C:
# through lighttpd, running the executable as a CGI program (the default) or
# as a FastCGI application (--fastcgi), or through nginx, with the FastCGI
# processes started by spawn-fcgi (--nginx).
#
#   scripts/serve.sh [--fastcgi | --nginx] [--procs N] [--port N] [--password P] [--mcp-hosts NAMES]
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
usage="usage: scripts/serve.sh [--fastcgi | --nginx] [--procs N] [--port N] [--password P] [--mcp-hosts NAMES]"
port=${PORT:-8080}
password=${VANTO_PASSWORD:-}
mcp_hosts=${PLUGIN_TIME_MCP_HOSTS:-}
mode=cgi
procs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --fastcgi) mode=fastcgi; shift ;;
    --nginx) mode=nginx; shift ;;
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

echo "World time page: http://127.0.0.1:$port/plugin_time   MCP endpoint: http://127.0.0.1:$port/plugin_time/mcp   ($mode; Ctrl-C stops the server)"
if [ "$mode" != nginx ]; then
  fill "$here/host/route-$mode.conf.in" "$run/route.conf" "${places[@]}"
  fill "$here/host/lighttpd.conf.in" "$run/lighttpd.conf" "${places[@]}"
  exec lighttpd -D -f "$run/lighttpd.conf"
fi

install_missing nginx spawn-fcgi
# nginx: its strings cannot carry these characters safely.
case "$password$mcp_hosts" in *[\"\$\\]*) echo "serve: with --nginx the password and host names may not contain \", \$ or \\" >&2; exit 2 ;; esac
user=""
[ "$(id -u)" = 0 ] && user="user root root;"  # the workers reach the socket and run folder as the caller
fill "$here/host/nginx.conf.in" "$run/nginx.conf" "${places[@]}" PASSWORD="$password" MCP_HOSTS="$mcp_hosts" USER="$user"
# The processes get only what a FastCGI application needs from its
# environment; the password and host names come with each request.
process_env=(PATH=/usr/bin:/bin)
for var in TZ KD_TIME_NOW PLUGIN_TIME_REQUEST_DEADLINE; do [ -n "${!var+x}" ] && process_env+=("$var=${!var}"); done
rm -f "$run/spawn.pids"
env -i "${process_env[@]}" spawn-fcgi -s "$run/plugin_time.socket" -M 0600 -F "$procs" -P "$run/spawn.pids" -- "$exe" >/dev/null
stop() {  # nginx may have gone already (it shares the caller's signals); the processes must go too
  kill ${nginx_pid:-} $(cat "$run/spawn.pids" 2>/dev/null) 2>/dev/null || true
  wait 2>/dev/null || true
}
trap 'stop; exit 0' INT TERM
trap stop EXIT
nginx -c "$run/nginx.conf" -p "$run" &
nginx_pid=$!
wait "$nginx_pid"

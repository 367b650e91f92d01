#!/usr/bin/env bash
# The manual page, example configurations and systemd units as cmake
# --install writes them, with installs running at once: under /usr/local they
# name /usr/local/bin/plugin_time and /usr/local/share/doc/plugin-time, under
# /usr (the Debian package's prefix) /usr/bin and /usr/share/doc, and never
# the other. Then both lighttpd examples, installed under a prefix of their
# own and started by root as a first run would, serve the page with every
# process as www-data, not root.
#   tests/package/examples_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
chmod 755 "$tmp"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL $1"; status=1; }

# Installs from one build run at once here, five under each prefix, as a
# package build beside a test run may: each must get its own prefix's files,
# whole.
installs=()
for prefix in /usr/local /usr; do
  for copy in 1 2 3 4 5; do
    dest=$tmp/dest${prefix//\//-}-$copy
    (DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null || touch "$dest.failed") &
    installs+=("$prefix $dest")
  done
done
wait
for install in "${installs[@]}"; do
  read -r prefix dest <<<"$install"
  [ ! -e "$dest.failed" ] || { fail "cmake --install --prefix $prefix"; continue; }
  files=(share/doc/plugin-time/examples/{mcp.json,lighttpd.conf,lighttpd-fastcgi.conf,nginx-fastcgi.conf}
         lib/systemd/system/plugin_time-fastcgi.service)
  for f in "${files[@]}"; do
    # Every path to the executable in the file, each the prefix's.
    paths=$(grep -oE '[^ "=]*/bin/plugin_time' "$dest$prefix/$f" | sort -u)
    [ "$paths" = "$prefix/bin/plugin_time" ] || fail "$prefix: $f names \"$paths\", not $prefix/bin/plugin_time"
  done
  for f in share/doc/plugin-time/examples/{lighttpd.conf,lighttpd-fastcgi.conf} lib/systemd/system/plugin_time-fastcgi.socket; do
    docs=$(grep -oE '[^ ]*/share/doc/plugin-time' "$dest$prefix/$f" | sed 's|^file://||' | sort -u)
    [ "$docs" = "$prefix/share/doc/plugin-time" ] || fail "$prefix: $f points at \"$docs\" for the docs"
  done
  # What the units' Documentation= names is installed.
  for url in $(grep -ohE 'file://[^ ]+' "$dest$prefix"/lib/systemd/system/plugin_time-fastcgi.*); do
    [ -e "$dest${url#file://}" ] || fail "$prefix: a unit's documentation $url is not installed"
  done
  man=$dest$prefix/share/man/man1/plugin_time.1
  grep -q "^\.IR $prefix/share/doc/plugin-time/examples/mcp.json ,\$" "$man" || fail "$prefix: the manual page does not name $prefix's examples"
  [ $status = 0 ] && echo "ok --prefix $prefix ($dest): examples, units and manual page name $prefix/bin/plugin_time and its docs"
done

# --- the lighttpd examples, run as a first run would --------------------------
install_missing lighttpd >/dev/null
[ "$(id -u)" = 0 ] || { echo "not root: the examples' switch to www-data cannot be tried"; exit 77; }
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir -p "$tmp/www" "$tmp/run"
chown www-data:www-data "$tmp/run"
for example in lighttpd.conf lighttpd-fastcgi.conf; do
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  # Only the places change: a free port, a document root and a socket folder of the test's.
  sed -e "s|^server.port = 8080|server.port = $port|" -e "s|\"/var/www/html\"|\"$tmp/www\"|" \
      -e "s|/run/lighttpd/|$tmp/run/|" "$prefix/share/doc/plugin-time/examples/$example" > "$tmp/$example"
  grep -q "server.port = $port" "$tmp/$example" || { fail "$example: no server.port line to change"; continue; }
  lighttpd -D -f "$tmp/$example" > "$tmp/lighttpd.log" 2>&1 &
  pids+=($!)
  reply=""
  for _ in $(seq 100); do
    reply=$(curl -s -m 5 "http://127.0.0.1:$port/plugin_time?action=info") && [ -n "$reply" ] && break
    sleep 0.1
  done
  users=$(ps -o user= -p "${pids[-1]}"; pgrep -f "^$prefix/bin/plugin_time" | xargs -r ps -o user= -p)
  if grep -q '"ok":true' <<<"$reply" && [ "$(sort -u <<<"$users")" = www-data ]; then
    echo "ok $example: answers, lighttpd and its plugin_time processes run as www-data ($(wc -l <<<"$users") processes)"
  else
    fail "$example: reply \"$reply\", users \"$(tr '\n' ' ' <<<"$users")\" ($(cat "$tmp/lighttpd.log"))"
  fi
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null
done
exit $status

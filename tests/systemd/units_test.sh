#!/usr/bin/env bash
# The systemd units for FastCGI as installed (cmake --install, prefix /usr,
# as the Debian package has them): systemd-analyze verify finds nothing to
# say, the service carries its hardening, and the process they start answers
# requests behind lighttpd and behind nginx. The container runs no systemd,
# so the process is started the way the units describe (the service's own
# command, the socket unit's listening socket as its standard input) by
# systemd-socket-activate, through scripts/serve.sh --systemd.
#   tests/systemd/units_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root
build=$(cd "$1" && pwd)
install_missing systemd lighttpd nginx >/dev/null
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAIL $1"; status=1; }

inst=$tmp/root
DESTDIR=$inst cmake --install "$build" --prefix /usr > "$tmp/install.log" 2>&1 ||
  { echo "FAIL cmake --install:"; cat "$tmp/install.log"; exit 1; }
units=$inst/usr/lib/systemd/system
service=$units/plugin_time-fastcgi.service
for unit in "$service" "$units/plugin_time-fastcgi.socket"; do
  [ -f "$unit" ] && [ -s "$unit" ] && [ ! -L "$unit" ] ||
    { echo "FAIL $unit is not installed as a file with content:"; ls -la "$units" 2>&1; cat "$tmp/install.log"; exit 1; }
done

# verify resolves the units' dependencies inside the root: systemd's own units
# beside ours, and the manual page the units name.
cp -rn /usr/lib/systemd/system/. "$units/"
out=$(MANPATH=$inst/usr/share/man systemd-analyze verify --root="$inst" plugin_time-fastcgi.socket plugin_time-fastcgi.service 2>&1)
code=$?
if [ $code = 0 ] && [ -z "$out" ]; then echo "ok systemd-analyze verify: nothing to report"; else fail "systemd-analyze verify (exit $code): $out"; fi

# What the service must keep whatever else changes in it.
for want in ExecStart=/usr/bin/plugin_time StandardInput=socket DynamicUser=yes NoNewPrivileges=yes \
            ProtectSystem=strict PrivateNetwork=yes RestrictAddressFamilies=AF_UNIX 'MemoryMax=[0-9]+[KMG]' \
            CapabilityBoundingSet= PrivateDevices=yes ProtectHome=yes 'SystemCallFilter=@system-service'; do
  grep -Eq "^$want( |\$)" "$service" || fail "the service lacks $want"
done
grep -qx 'Accept=no' "$units/plugin_time-fastcgi.socket" || fail "the socket unit does not hand over its listening socket (Accept=no)"
! grep -q '^User=' "$service" || fail "the service names a user; it is to run as a dynamic one"
[ $status = 0 ] && echo "ok the service runs as a dynamic user, without network, privileges or writable files"
exposure=$(systemd-analyze security --offline=yes --root="$inst" plugin_time-fastcgi.service 2>/dev/null | sed -n 's/.*Overall exposure level for .*: //p')
echo "systemd-analyze security: overall exposure $exposure"

# Behind each web server: the shipped units' process answers.
for server in lighttpd nginx; do
  flags=(--systemd)
  [ $server = nginx ] && flags+=(--nginx)
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_UNIT_DIR=$units TZ=UTC KD_TIME_NOW=2026-07-01T12:00:00Z \
    "$root/scripts/serve.sh" "${flags[@]}" --port "$port" > "$tmp/out" 2> "$tmp/err" &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/out" ] && break; sleep 0.05; done
  reply=$(curl -s -m 10 "http://127.0.0.1:$port/plugin_time?action=current&timezone=Asia/Tokyo")
  mcp=$(curl -s -m 10 -H 'Content-Type: application/json' -d '{"jsonrpc":"2.0","id":7,"method":"ping"}' \
          "http://127.0.0.1:$port/plugin_time/mcp")
  # The listening socket is the answering process's standard input (fd 0).
  holder=$(ss -xlpn 2>/dev/null | grep "$build/host/$port/plugin_time.socket" | grep -o '"plugin_time",pid=[0-9]*,fd=0')
  if grep -q '"datetime":"2026-07-01T21:00:00+09:00"' <<<"$reply" && [ "$mcp" = '{"jsonrpc":"2.0","id":7,"result":{}}' ] && [ -n "$holder" ]; then
    echo "ok behind $server: the units' process ($holder) answers the JSON API and /mcp"
  else
    fail "behind $server: API \"$reply\", /mcp \"$mcp\", socket held by \"$holder\" ($(cat "$tmp/out" "$tmp/err"))"
  fi
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null
done
exit $status

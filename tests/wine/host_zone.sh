#!/usr/bin/env bash
# With TZ unset, the local zone of plugin_time.exe is the Windows-id map's
# target for the zone id that Wine reports.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$1 wine64=$2
. "$root/tests/wine/env.sh"
unset TZ
# Wine's system processes, when a run starts them, keep that run's output
# open for as long as they live: write to files, never to this script's pipes.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { $fixed_layout "$wine64" "$@" </dev/null >"$out/stdout" 2>/dev/null; tr -d '\r' < "$out/stdout"; }
id=$(run "$build/windows/host_zone_probe.exe")
want=$(run "$build/windows/plugin_time.exe" --win-tz "$id")
got=$(run "$build/windows/plugin_time.exe" --help | sed -n 's/^zones: 598 embedded IANA zones; local is //p')
echo "Wine reports \"$id\"; the map gives $want; plugin_time.exe says local is $got"
[ -n "$want" ] && [ "$got" = "$want" ]

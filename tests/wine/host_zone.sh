#!/usr/bin/env bash
# With TZ unset, the local zone of plugin_time.exe is the Windows-id map's
# target for the zone id that Wine reports.
set -euo pipefail
build=$1 wine64=$2
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all HOME=$build/wine-home USER=plugin_time
unset TZ
id=$("$wine64" "$build/windows/host_zone_probe.exe" | tr -d '\r')
want=$("$wine64" "$build/windows/plugin_time.exe" --win-tz "$id")
got=$("$wine64" "$build/windows/plugin_time.exe" --help | sed -n 's/^zones: 598 embedded IANA zones; local is //p')
echo "Wine reports \"$id\"; the map gives $want; plugin_time.exe says local is $got"
[ -n "$want" ] && [ "$got" = "$want" ]

#!/usr/bin/env bash
# Builds the Debian package and the Windows archive, installs the package into
# a throw-away root with dpkg and checks the installed executable at its
# installed path (one-shot commands, the shipped MCP configuration, the MCP SDK
# suite), removes it again, and runs the archive's .exe under Wine from a
# folder of its own.
#   tests/package/package_test.sh BUILD_DIR [WINE64]
set -euo pipefail
build=$1 wine64=${2:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
node_dir=$root/tests/node
version=$(sed -n 's/^project(plugin_time VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

PLUGIN_TIME_BUILD_DIR=$build "$root/scripts/package.sh" >/dev/null 2>&1 ||
  { echo "package.sh failed"; PLUGIN_TIME_BUILD_DIR=$build "$root/scripts/package.sh"; exit 1; }
deb=$build/package/plugin-time_${version}-1_amd64.deb
zip=$build/package/plugin_time-${version}-win64.zip
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expect() {  # LABEL WANT GOT
  if [ "$2" != "$3" ]; then echo "FAIL $1: want \"$2\", got \"$3\""; exit 1; fi
  echo "ok $1"
}

# --- the package, installed into a root of its own ------------------------------
inst=$tmp/root
mkdir -p "$inst/var/lib/dpkg/info" "$inst/var/lib/dpkg/updates"
: > "$inst/var/lib/dpkg/status"
dpkg --root="$inst" --log=/dev/null -i "$deb" >/dev/null
exe=$inst/usr/bin/plugin_time
expect "installed --version" "plugin_time $version" "$("$exe" --version)"
expect "installed --win-tz" "Europe/Berlin" "$("$exe" --win-tz "W. Europe Standard Time")"
expect "installed --meta is one JSON line" "time" \
  "$("$exe" --meta | node -e 'process.stdin.on("data", d => console.log(JSON.parse(d).name))')"
for f in usr/share/doc/plugin-time/copyright usr/share/doc/plugin-time/README.md.gz \
         usr/share/man/man1/plugin_time.1.gz usr/share/doc/plugin-time/examples/lighttpd.conf; do
  [ -f "$inst/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
echo "ok docs, man page and examples installed"
(cd "$node_dir" && node mcp_config.mjs "$inst/usr/share/doc/plugin-time/examples/mcp.json" \
   --root "$inst" --same-as "$root/README.md")
(cd "$node_dir" && PLUGIN_TIME_EXE=$exe node --test mcp_sdk.test.mjs >/dev/null) ||
  { echo "FAIL: the MCP SDK suite against $exe"; exit 1; }
echo "ok MCP SDK suite at the installed path"
dpkg --root="$inst" --log=/dev/null -r plugin-time >/dev/null
[ ! -e "$exe" ] || { echo "FAIL: removal left $exe"; exit 1; }
echo "ok removed cleanly"

# --- the Windows archive under Wine ----------------------------------------------
if [ -z "$wine64" ]; then echo "no wine64: the archive's .exe is not run"; exit 0; fi
unzip -q "$zip" -d "$tmp/win"
winexe=$tmp/win/plugin_time-${version}-win64/plugin_time.exe
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all HOME=$build/wine-home USER=plugin_time
# Output to files: Wine's system processes keep a run's pipes open.
wine_run() { "$wine64" "$winexe" "$@" > "$tmp/wine.out" 2>/dev/null; tr -d '\r' < "$tmp/wine.out"; }
expect "archive .exe --version" "plugin_time $version" "$(wine_run --version < /dev/null)"
expect "archive .exe answers MCP" '{"jsonrpc":"2.0","id":1,"result":{}}' \
  "$(printf '{"jsonrpc":"2.0","id":1,"method":"ping"}\n' > "$tmp/in"; wine_run --mcp < "$tmp/in")"

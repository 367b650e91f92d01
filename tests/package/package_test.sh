#!/usr/bin/env bash
# Builds the Debian packages (amd64 and arm64), the Windows archive and the
# MCP Bundle; checks their SHA256SUMS and hardening; installs each package
# into a throw-away root with dpkg and checks the installed executable at its
# installed path (one-shot commands; for amd64 also the shipped MCP
# configuration and the MCP SDK suite; arm64's through qemu-user), removes it
# again; runs the archive's .exe under Wine from a folder of its own;
# validates the bundle's manifest with the mcpb CLI, checks that its Linux
# launcher picks the executable for each processor, and starts the bundle's
# own command through the MCP SDK client natively, on arm64 through qemu,
# and (the win32 override) under Wine.
#   tests/package/package_test.sh BUILD_DIR [WINE64]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root
build=$1 wine64=${2:-}
node_dir=$root/tests/node
version=$(project_version)

PLUGIN_TIME_BUILD_DIR=$build "$root/scripts/package.sh" >/dev/null 2>&1 ||
  { echo "package.sh failed"; PLUGIN_TIME_BUILD_DIR=$build "$root/scripts/package.sh"; exit 1; }
zip=$build/package/plugin_time-${version}-win64.zip
mcpb=$build/package/plugin_time-${version}.mcpb
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expect() {  # LABEL WANT GOT
  if [ "$2" != "$3" ]; then echo "FAIL $1: want \"$2\", got \"$3\""; exit 1; fi
  echo "ok $1"
}

# readme_links_hold LABEL DIR README: every page or picture the README links
# to (a relative link) is in DIR, as it is or gzipped as Debian ships documents.
readme_links_hold() {
  local target missing=()
  while read -r target; do
    [ -e "$2/$target" ] || [ -e "$2/$target.gz" ] || missing+=("$target")
  done < <(zcat -f "$3" | grep -oE '\]\([^):#]+[)#]' | sed 's/^](//; s/[)#]$//' | sort -u)
  [ ${#missing[@]} = 0 ] || { echo "FAIL $1: the README links to what is not there: ${missing[*]}"; exit 1; }
  echo "ok $1: every document and picture the README links to is there"
}

(cd "$build/package" && sha256sum --quiet -c SHA256SUMS) || { echo "FAIL: SHA256SUMS does not match"; exit 1; }
echo "ok SHA256SUMS lists the four artifacts: $(wc -l < "$build/package/SHA256SUMS") lines"

# --- each package, installed into a root of its own ----------------------------
qemu_arm64="$(command -v qemu-aarch64-static)"
for arch in amd64 arm64; do
  deb=$build/package/plugin-time_${version}-1_${arch}.deb
  inst=$tmp/root-$arch
  mkdir -p "$inst/var/lib/dpkg/info" "$inst/var/lib/dpkg/updates"
  : > "$inst/var/lib/dpkg/status"
  dpkg --root="$inst" --log=/dev/null --force-architecture -i "$deb" >/dev/null 2>&1
  exe=$inst/usr/bin/plugin_time
  run=("$exe")
  [ "$arch" = arm64 ] && run=("$qemu_arm64" "$exe")
  # A static PIE with RELRO and immediate binding, and no interpreter.
  elf=$(readelf -h -l -d "$exe")
  machine=$([ "$arch" = arm64 ] && echo AArch64 || echo X86-64)
  for want in 'Type: *DYN' 'GNU_RELRO' 'FLAGS_1.*NOW PIE' "Machine: *.*$machine"; do
    grep -q "$want" <<<"$elf" || { echo "FAIL: the installed $arch executable lacks $want"; exit 1; }
  done
  ! grep -q 'INTERP\|NEEDED' <<<"$elf" || { echo "FAIL: the installed $arch executable is not self-contained"; exit 1; }
  echo "ok installed $arch executable: static PIE, RELRO, BIND_NOW"
  expect "installed $arch --version" "plugin_time $version" "$("${run[@]}" --version)"
  expect "installed $arch --win-tz" "Europe/Berlin" "$("${run[@]}" --win-tz "W. Europe Standard Time")"
  expect "installed $arch --meta is one JSON line" "time" \
    "$("${run[@]}" --meta | node -e 'process.stdin.on("data", d => console.log(JSON.parse(d).name))')"
  for f in usr/share/doc/plugin-time/copyright usr/share/doc/plugin-time/README.md.gz \
           usr/share/man/man1/plugin_time.1.gz usr/share/doc/plugin-time/examples/lighttpd.conf \
           usr/lib/systemd/system/plugin_time-fastcgi.socket usr/lib/systemd/system/plugin_time-fastcgi.service; do
    [ -f "$inst/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
  done
  echo "ok $arch docs, man page, examples and systemd units installed"
  readme_links_hold "$arch package" "$inst/usr/share/doc/plugin-time" "$inst/usr/share/doc/plugin-time/README.md.gz"
  copyright=$inst/usr/share/doc/plugin-time/copyright
  for license in 'License: Expat' 'License: LGPL-2.1+' 'License: GPL-3+ with GCC-exception-3.1' 'GCC RUNTIME LIBRARY EXCEPTION' \
                 'License: Unicode-DFS-2016' 'COPYRIGHT AND PERMISSION NOTICE'; do
    grep -q "$license" "$copyright" || { echo "FAIL: the $arch copyright file lacks $license"; exit 1; }
  done
  echo "ok $arch copyright covers yyjson, the GNU C Library, the GCC runtime and CLDR's data"
  if [ "$arch" = amd64 ]; then
    (cd "$node_dir" && node mcp_config.mjs "$inst/usr/share/doc/plugin-time/examples/mcp.json" \
       --root "$inst" --same-as "$root/README.md")
    (cd "$node_dir" && PLUGIN_TIME_EXE=$exe node --test mcp_sdk.test.mjs >/dev/null) ||
      { echo "FAIL: the MCP SDK suite against $exe"; exit 1; }
    echo "ok MCP SDK suite at the installed path"
  fi
  dpkg --root="$inst" --log=/dev/null -r plugin-time >/dev/null
  [ ! -e "$exe" ] || { echo "FAIL: removal left $exe"; exit 1; }
  echo "ok $arch removed cleanly"
done

# --- the MCP Bundle ------------------------------------------------------------
unzip -q "$mcpb" -d "$tmp/mcpb"
readme_links_hold "bundle" "$tmp/mcpb" "$tmp/mcpb/README.md"
validation=$(cd "$node_dir" && npx --no-install mcpb validate "$tmp/mcpb/manifest.json" 2>&1) &&
  grep -q 'validation passes' <<<"$validation" ||
  { echo "FAIL: mcpb validate refuses the bundle's manifest"; echo "$validation"; exit 1; }
echo "ok mcpb validate passes on the bundle's manifest"
(cd "$node_dir" && node registry_entry.mjs "$build/package/server.json" "$mcpb" "$tmp/mcpb/manifest.json" "$version") ||
  { echo "FAIL: server.json does not describe the bundle"; exit 1; }
# The Linux launcher runs the executable for the processor uname names (here
# stand-ins that say which they are).
mkdir -p "$tmp/launcher/linux-x86_64" "$tmp/launcher/linux-aarch64" "$tmp/fake-uname"
cp "$tmp/mcpb/server/plugin_time" "$tmp/launcher/"
for a in x86_64 aarch64; do printf '#!/bin/sh\necho %s "$@"\n' "$a" > "$tmp/launcher/linux-$a/plugin_time"; done
chmod +x "$tmp/launcher"/linux-*/plugin_time
for m in x86_64:x86_64 aarch64:aarch64 arm64:aarch64 riscv64:refused; do
  machine=${m%%:*} want=${m#*:}
  printf '#!/bin/sh\necho %s\n' "$machine" > "$tmp/fake-uname/uname"
  chmod +x "$tmp/fake-uname/uname"
  got=$(PATH=$tmp/fake-uname:$PATH "$tmp/launcher/plugin_time" --mcp 2>/dev/null) || got=refused
  [ "$want" = refused ] || want="$want --mcp"
  expect "bundle launcher on $machine" "$want" "$got"
done
(cd "$node_dir" && node mcpb_bundle.mjs "$tmp/mcpb")
(cd "$node_dir" && node mcpb_bundle.mjs "$tmp/mcpb" --arch aarch64 --qemu "$qemu_arm64")

# --- the Windows archive and bundle under Wine ------------------------------------
unzip -q "$zip" -d "$tmp/win"
for f in yyjson-LICENSE mingw-w64-copyright GCC-RUNTIME-LIBRARY-EXCEPTION unicode-cldr-copyright; do
  [ -s "$tmp/win/plugin_time-${version}-win64/licenses/$f" ] || { echo "FAIL: the archive lacks licenses/$f"; exit 1; }
done
echo "ok the archive carries the licenses of yyjson, MinGW-w64, the GCC runtime and CLDR's data"
readme_links_hold "Windows archive" "$tmp/win/plugin_time-${version}-win64" "$tmp/win/plugin_time-${version}-win64/README.md"
# The MCP configuration names the folder the zip unpacks into.
top=$(unzip -Z1 "$zip" | cut -d/ -f1 | sort -u)
expect "the zip unpacks into one folder" "plugin_time-${version}-win64" "$top"
command=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).mcpServers.time.command)' "$tmp/win/$top/mcp-windows.json")
expect "mcp-windows.json names the unpacked folder's executable" 'C:\Program Files\'"$top"'\plugin_time.exe' "$command"
# The .exe: ASLR (high-entropy), DEP, a stack protector, and no link time.
pe=$(x86_64-w64-mingw32-objdump -p "$tmp/win/plugin_time-${version}-win64/plugin_time.exe")
for want in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT 'Time/Date.*1970'; do
  grep -q "$want" <<<"$pe" || { echo "FAIL: the archive's .exe lacks $want"; exit 1; }
done
# (the archive's copy is stripped: its unstripped original names the guard)
symbols=$(x86_64-w64-mingw32-nm "$build/windows/plugin_time.exe")
grep -q ' __stack_chk_fail$' <<<"$symbols" || { echo "FAIL: the .exe has no stack protector"; exit 1; }
echo "ok archive .exe: ASLR, DEP, stack protector, no timestamp"
if [ -z "$wine64" ]; then echo "no wine64: the Windows executables are not run"; exit 0; fi
winexe=$tmp/win/plugin_time-${version}-win64/plugin_time.exe
. "$root/tests/wine/env.sh"
# Output to files: Wine's system processes keep a run's pipes open.
wine_run() { $fixed_layout "$wine64" "$winexe" "$@" > "$tmp/wine.out" 2>/dev/null; tr -d '\r' < "$tmp/wine.out"; }
expect "archive .exe --version" "plugin_time $version" "$(wine_run --version < /dev/null)"
expect "archive .exe answers MCP" '{"jsonrpc":"2.0","id":1,"result":{}}' \
  "$(printf '{"jsonrpc":"2.0","id":1,"method":"ping"}\n' > "$tmp/in"; wine_run --mcp < "$tmp/in")"
# mcp-windows.json as written, after the zip is unpacked into the place it
# names (C:\Program Files of the Wine prefix), through the MCP SDK's client.
programs="$WINEPREFIX/drive_c/Program Files"
rm -rf "${programs:?}/$top"
unzip -q "$zip" -d "$programs"
(cd "$node_dir" && $fixed_layout node mcp_config.mjs "$programs/$top/mcp-windows.json" --wine "$wine64") ||
  { rm -rf "${programs:?}/$top"; echo "FAIL: mcp-windows.json after unpacking into C:\Program Files"; exit 1; }
rm -rf "${programs:?}/$top"
# (node, and the wine it starts, inherit the fixed layout)
(cd "$node_dir" && $fixed_layout node mcpb_bundle.mjs "$tmp/mcpb" --platform win32 --wine "$wine64")

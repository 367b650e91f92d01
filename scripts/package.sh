#!/usr/bin/env bash
# Builds what a user installs, into build/package/:
#   plugin-time_VERSION-1_amd64.deb   the static executable in /usr/bin, the
#                                     README, license and examples; checked by lintian
#   plugin_time-VERSION-win64.zip     the Windows executable with the README and license
#
#   scripts/package.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}
out=$build/package
version=$(sed -n 's/^project(plugin_time VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
release=$(sed -n '1s/.*from tz release \([^;]*\);.*/\1/p' "$root/tz/tz_tables.cpp")
deb=$out/plugin-time_${version}-1_amd64.deb
zip=$out/plugin_time-${version}-win64.zip

missing=()
for p in lintian zip binutils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
[ -f "$build/CMakeCache.txt" ] || "$here/setup.sh" run
cmake --build "$build" --target plugin_time >&2
mkdir -p "$out"

# --- Debian package ------------------------------------------------------------
stage=$out/deb-root
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/plugin_time"
doc=$stage/usr/share/doc/plugin-time
# Debian keeps the licenses in one copyright file.
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: plugin_time\n\n'
  printf 'Files: *\nCopyright: 2026 the plugin_time authors\nLicense: Expat\n\n'
  printf 'Files: yyjson (linked into usr/bin/plugin_time)\nCopyright: 2020 YaoYuan\nLicense: Expat\n\n'
  printf 'Files: zone tables (compiled into usr/bin/plugin_time)\nCopyright: none: the tz database is in the public domain\nLicense: public-domain\n The tz database is in the public domain.\n\n'
  printf 'License: Expat\n'
  sed -n '/^Permission is hereby granted/,/^SOFTWARE\.$/p' "$root/LICENSE" | sed 's/^$/./; s/^/ /'
} > "$doc/copyright"
rm -f "$doc/LICENSE" "$doc/yyjson-LICENSE"
printf 'plugin-time (%s-1) unstable; urgency=medium\n\n  * Release %s, zone tables from tz %s.\n\n -- plugin_time authors <plugin-time@users.noreply.invalid>  %s\n' \
  "$version" "$version" "$release" "$(date -R -d @"$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)")" \
  | gzip -9n > "$doc/changelog.Debian.gz"
gzip -9n "$doc/README.md" "$stage/usr/share/man/man1/plugin_time.1"
# The one self-contained executable is the product (every machine answers from
# the same embedded tables, with no library to differ): lintian is told so.
mkdir -p "$stage/usr/share/lintian/overrides"
printf '# One self-contained executable by design: the same answers on every machine.\nplugin-time: statically-linked-binary [usr/bin/plugin_time]\n' \
  > "$stage/usr/share/lintian/overrides/plugin-time"
mkdir -p "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: plugin-time
Version: ${version}-1
Architecture: amd64
Maintainer: plugin_time authors <plugin-time@users.noreply.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Section: utils
Priority: optional
Homepage: https://plugin-time.invalid/
Description: world-time engine for MCP clients and web hosts
 plugin_time answers time-zone questions (the current time in a zone,
 conversion of a wall-clock time between zones, the time a given interval
 ago) from the tz database release $release compiled into it, so every
 machine gives the same answer. It runs as an MCP server over stdio
 (--mcp), as a CGI program with a JSON API and a World time page, and for
 one-shot commands.
CONTROL
find "$stage" -type d -exec chmod 0755 {} +
find "$stage/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/plugin_time"
dpkg-deb --build --root-owner-group "$stage" "$deb" >/dev/null
echo "package: $deb"
# lintian: errors fail the run; the warnings kept are explained in the README.
lintian --fail-on error "$deb" >&2 || { echo "package: lintian reports errors" >&2; exit 1; }

# --- Windows archive -----------------------------------------------------------
exe=$(PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_WIN_BUILD_DIR=${PLUGIN_TIME_WIN_BUILD_DIR:-$build/windows} "$here/build-windows.sh")
zipdir=$out/zip/plugin_time-${version}-win64
rm -rf "$out/zip" "$zip"
mkdir -p "$zipdir"
cp "$exe" "$root/README.md" "$root/LICENSE" "$root/docs/examples/mcp-windows.json" "$zipdir/"
cp "$build"/_deps/yyjson/*/LICENSE "$zipdir/yyjson-LICENSE" 2>/dev/null || true
(cd "$out/zip" && zip -q -X -r "$zip" "plugin_time-${version}-win64")
echo "package: $zip"

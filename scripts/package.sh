#!/usr/bin/env bash
# Builds what a user installs, into build/package/:
#   plugin-time_VERSION-1_amd64.deb   the static executable in /usr/bin, the
#   plugin-time_VERSION-1_arm64.deb   README, copyright and examples, for x86-64
#                                     and for arm64 (cross-built); checked by lintian
#   plugin_time-VERSION-win64.zip     the Windows executable with the README and licenses
#   plugin_time-VERSION.mcpb          the MCP Bundle a desktop MCP host installs:
#                                     manifest.json, the Linux executables for
#                                     x86-64 and arm64 with a launcher that picks
#                                     one, the Windows executable, the licenses
#   SHA256SUMS                        the sha256 of the four (sha256sum -c SHA256SUMS)
#   server.json                       the bundle's entry for the MCP registry: name,
#                                     description, version, repository, and the
#                                     .mcpb at its release address with its sha256
#
#   scripts/package.sh
#
# The same commit gives the same bytes, whatever the folder and the umask:
# times inside the artifacts are SOURCE_DATE_EPOCH (default: the last
# commit's time), members are sorted, owners and modes fixed.
set -euo pipefail
umask 022
export LC_ALL=C TZ=UTC
source "$(dirname "$0")/common.sh"
version=$(project_version)
release=$TZ_RELEASE
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$root/CMakeLists.txt")}

# Who we are, stated alike in every artifact.
maintainer_name="plugin_time authors"
maintainer_email="plugin-time@users.noreply.invalid"
homepage="https://plugin-time.invalid/"
repository="https://plugin-time.invalid/plugin_time.git"
releases="https://plugin-time.invalid/releases"   # where a release's artifacts are published, by version
registry_name="invalid.plugin-time/plugin_time"   # the registry's reverse-DNS name of the homepage's domain
description="World time MCP: the current time in any zone, conversion between zones, the time a while ago"

install_missing lintian zip unzip binutils binutils-mingw-w64-x86-64
[ -f "$build/CMakeCache.txt" ] || "$here/setup.sh" run
cmake --build "$build" --target plugin_time >&2
exe_windows=$(PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_WIN_BUILD_DIR=${PLUGIN_TIME_WIN_BUILD_DIR:-$build/windows} "$here/build-windows.sh")
exe_arm64=$(PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_CROSS_BUILD_DIR=${PLUGIN_TIME_ARM64_BUILD_DIR:-$build/linux-arm64} "$here/build-cross.sh" arm64)
mkdir -p "$build/package"
out=$(cd "$build/package" && pwd)
zip=$out/plugin_time-${version}-win64.zip
mcpb=$out/plugin_time-${version}.mcpb
work=$out/work
rm -rf "$work"
mkdir -p "$work"

# The executables as shipped: no symbols, no build paths.
mkdir -p "$work/amd64" "$work/arm64"
strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$work/amd64/plugin_time" "$build/plugin_time"
aarch64-linux-gnu-strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$work/arm64/plugin_time" "$exe_arm64"
# (strip writes a new PE header, stamped with SOURCE_DATE_EPOCH: zero, like the link's)
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-unneeded -o "$work/plugin_time.exe" "$exe_windows"

# Fixed modes and times, then the contents of DIR sorted into ZIP (no
# directory entries, no extra attributes).
normalise() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -perm -u+x -exec chmod 0755 {} +
  find "$1" -type f ! -perm -u+x -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
repro_zip() {  # DIR ZIP
  normalise "$1"
  rm -f "$2"
  (cd "$1" && find . -type f | sed 's|^\./||' | sort | zip -q -X -D -@ "$2")
}

# --- Third-party licenses, copied from the installed Debian packages -------------
# LINUX: yyjson, the GNU C Library and the GCC runtime linked into the Linux
# executable; WINDOWS: yyjson, the MinGW-w64 runtime with winpthreads and the
# GCC runtime linked into the .exe.
licenses=$work/licenses
mkdir -p "$licenses"
cp "$build"/_deps/yyjson/*/LICENSE "$licenses/yyjson-LICENSE"
gcc_exception() { awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ {on=1} on {print} on && /requirements of the license of GCC\.$/ {exit}' "$1"; }
# The runtime of the compiler in use: gcc-12-base on Debian 12, gcc-14-base on 13.
gcc_base=/usr/share/doc/gcc-$(gcc -dumpversion | cut -d. -f1)-base/copyright
[ -r "$gcc_base" ] || { echo "package: $gcc_base is missing (the GCC runtime's license)" >&2; exit 1; }
gcc_exception "$gcc_base" > "$licenses/GCC-RUNTIME-LIBRARY-EXCEPTION"
[ -s "$licenses/GCC-RUNTIME-LIBRARY-EXCEPTION" ] || { echo "package: no GCC runtime exception in $gcc_base" >&2; exit 1; }
cp /usr/share/common-licenses/GPL-3 "$licenses/GPL-3"
cp /usr/share/common-licenses/LGPL-2.1 "$licenses/LGPL-2.1"
cp /usr/share/doc/libc6/copyright "$licenses/glibc-copyright"
cp /usr/share/doc/mingw-w64-common/copyright "$licenses/mingw-w64-copyright"
# CLDR's data, from which the zone-name resolver's data is made (English
# exemplar cities, metazones, populations): the copyright file of the pinned
# package it was made from (scripts/regen-names.sh fetches the same file).
cldr_deb=$("$here/fetch-debian.sh" "$CLDR_CORE_FILE" "$CLDR_CORE_SHA256" "$build/deps" bookworm)
dpkg-deb --fsys-tarfile "$cldr_deb" | tar -xO ./usr/share/doc/unicode-cldr-core/copyright > "$licenses/unicode-cldr-copyright"
grep -q '^License: *Unicode-DFS-2016' "$licenses/unicode-cldr-copyright" ||
  { echo "package: no Unicode-DFS-2016 license in $CLDR_CORE_FILE's copyright file" >&2; exit 1; }
cat > "$licenses/README" <<NOTE
Third-party code linked into the plugin_time executables, with the license
files in this folder (copied from the Debian packages they were built with):

yyjson (every executable): MIT, yyjson-LICENSE.
GNU C Library (plugin_time, Linux x86-64 and arm64): LGPL-2.1 or later, LGPL-2.1 and
  glibc-copyright. The complete source of plugin_time is its repository
  ($repository); to relink with a modified GNU C Library, install it as
  the static libc and run "scripts/setup.sh run", which links build/plugin_time.
libstdc++ and libgcc (every executable): GPL-3 with the GCC Runtime Library
  Exception 3.1, GPL-3 and GCC-RUNTIME-LIBRARY-EXCEPTION.
MinGW-w64 runtime and winpthreads (plugin_time.exe, Windows): the licenses
  listed in mingw-w64-copyright (MIT, ZPL-2.1 and public domain parts).
The tz database compiled into them is in the public domain.
Data derived from the Unicode CLDR (the zone-name resolver's cities and
  metazones, every executable): Unicode-DFS-2016, unicode-cldr-copyright.
NOTE

# --- Debian packages -----------------------------------------------------------
# make_deb ARCH LIBC_DEV: the package of the executable in $work/ARCH, whose
# GNU C Library came from the Debian package LIBC_DEV.
make_deb() {
  local arch=$1 libc_dev=$2
  local deb=$out/plugin-time_${version}-1_${arch}.deb
  local stage=$work/deb-$arch
  DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
  cp "$work/$arch/plugin_time" "$stage/usr/bin/plugin_time"
  local doc=$stage/usr/share/doc/plugin-time
  indent() { sed 's/^$/./; s/^/ /'; }
  # Debian keeps the licenses in one machine-readable copyright file.
  {
    printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
    printf 'Upstream-Name: plugin_time\nUpstream-Contact: %s <%s>\nSource: %s\n\n' "$maintainer_name" "$maintainer_email" "$repository"
    printf 'Files: *\nCopyright: 2026 the plugin_time authors\nLicense: Expat\n\n'
    printf 'Files: yyjson (linked into usr/bin/plugin_time)\nCopyright: 2020 YaoYuan\nLicense: Expat\n\n'
    printf 'Files: GNU C Library (linked statically into usr/bin/plugin_time)\nCopyright: 1991-2023 Free Software Foundation, Inc.\nLicense: LGPL-2.1+\n'
    printf 'Comment: The executable holds the GNU C Library of %s %s. Its\n' "$libc_dev" "$(dpkg-query -W -f='${Version}' "$libc_dev")"
    printf ' complete corresponding source is the repository named in Source; to\n relink it with a modified GNU C Library, install that library as the static\n'
    printf ' libc and run "scripts/setup.sh run" there, which links build/plugin_time.\n\n'
    printf 'Files: libstdc++ and libgcc (linked statically into usr/bin/plugin_time)\nCopyright: 1986-2023 Free Software Foundation, Inc.\nLicense: GPL-3+ with GCC-exception-3.1\n\n'
    printf 'Files: zone tables (compiled into usr/bin/plugin_time)\nCopyright: none: the tz database is in the public domain\nLicense: public-domain\n The tz database is in the public domain.\n\n'
    printf 'Files: zone-name data derived from the Unicode CLDR (compiled into usr/bin/plugin_time)\n'
    sed -n 's/^Copyright: */Copyright: /p' "$licenses/unicode-cldr-copyright" | head -n 1
    printf 'License: Unicode-DFS-2016\n\n'
    printf 'License: Expat\n'
    sed -n '/^Permission is hereby granted/,/^SOFTWARE\.$/p' "$root/LICENSE" | indent
    printf '\nLicense: LGPL-2.1+\n This library is free software; you can redistribute it and/or modify it\n'
    printf ' under the terms of the GNU Lesser General Public License as published by\n the Free Software Foundation; either version 2.1 of the License, or (at\n your option) any later version.\n .\n'
    printf ' On Debian systems, the complete text of the GNU Lesser General Public\n License version 2.1 is in /usr/share/common-licenses/LGPL-2.1.\n'
    printf '\nLicense: GPL-3+ with GCC-exception-3.1\n This library is free software; you can redistribute it and/or modify it\n'
    printf ' under the terms of the GNU General Public License as published by the Free\n Software Foundation; either version 3, or (at your option) any later version.\n .\n'
    printf ' On Debian systems, the complete text of the GNU General Public License\n version 3 is in /usr/share/common-licenses/GPL-3.\n .\n'
    indent < "$licenses/GCC-RUNTIME-LIBRARY-EXCEPTION"
    printf '\nLicense: Unicode-DFS-2016\n'
    # The license's text as the CLDR package states it (already indented).
    awk '/^License: *Unicode-DFS-2016/ {on=1; next} on && !/^ / {exit} on' "$licenses/unicode-cldr-copyright"
  } > "$doc/copyright"
  rm -f "$doc/LICENSE" "$doc/yyjson-LICENSE"
  printf 'plugin-time (%s-1) unstable; urgency=medium\n\n  * Release %s, zone tables from tz %s.\n\n -- %s <%s>  %s\n' \
    "$version" "$version" "$release" "$maintainer_name" "$maintainer_email" "$(date -R -d "@$SOURCE_DATE_EPOCH")" \
    | gzip -9n > "$doc/changelog.Debian.gz"
  gzip -9n "$doc/README.md" "$doc"/docs/*.md "$stage/usr/share/man/man1/plugin_time.1"
  # The one self-contained executable is the product (every machine answers from
  # the same embedded tables, with no library to differ). Linked as a static PIE
  # it has the ELF type of a shared object without libraries it needs, which
  # lintian takes for a library lacking its prerequisites: it is told so.
  # The two notes about the service unit are overridden only where this
  # lintian knows their tags: an override of a tag it does not know is an
  # error of its own (Debian 13's lintian has no init.d note).
  mkdir -p "$stage/usr/share/lintian/overrides"
  overrides=$stage/usr/share/lintian/overrides/plugin-time
  printf '# A static PIE by design: one self-contained executable, loaded at a random address.\nplugin-time: shared-library-lacks-prerequisites [usr/bin/plugin_time]\n' > "$overrides"
  override_known() {  # TAG COMMENT
    if lintian-explain-tags "$1" >/dev/null 2>&1; then
      printf '# %s\nplugin-time: %s [usr/lib/systemd/system/plugin_time-fastcgi.service]\n' "$2" "$1" >> "$overrides"
    fi
  }
  override_known systemd-service-file-missing-install-key "Started by its socket unit, which carries the [Install] section."
  override_known package-supports-alternative-init-but-no-init.d-script \
    "Without systemd, the web server or spawn-fcgi starts the FastCGI processes (README); no daemon needs an init script."
  mkdir -p "$stage/DEBIAN"
  cat > "$stage/DEBIAN/control" <<CONTROL
Package: plugin-time
Version: ${version}-1
Architecture: $arch
Maintainer: $maintainer_name <$maintainer_email>
Installed-Size: $(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
Section: utils
Priority: optional
Homepage: $homepage
Description: world-time engine for MCP clients and web hosts
 plugin_time answers time-zone questions (the current time in a zone,
 conversion of a wall-clock time between zones, the time a given interval
 ago) from the tz database release $release compiled into it, so every
 machine gives the same answer. It runs as an MCP server over stdio
 (--mcp), as a CGI program with a JSON API and a World time page, and for
 one-shot commands.
CONTROL
  normalise "$stage"
  dpkg-deb --build --root-owner-group "$stage" "$deb" >/dev/null
  echo "package: $deb"
  # lintian: errors fail the run; the warnings kept are explained in docs/BUILDING.md.
  lintian --fail-on error "$deb" >&2 || { echo "package: lintian reports errors in $deb" >&2; exit 1; }
  debs+=("$deb")
}
debs=()
make_deb amd64 libc6-dev
make_deb arm64 libc6-dev-arm64-cross

# copy_linked_docs DIR: the documents and pictures the README links to, into
# DIR/docs, so that the README's links hold beside it (the package installs
# the same ones).
copy_linked_docs() {
  mkdir -p "$1/docs/screenshots"
  cp "$root"/docs/*.md "$root/docs/zone_costs.png" "$1/docs/"
  cp "$root"/docs/screenshots/{app-dark,desktop-dark}.png "$1/docs/screenshots/"
}

# --- Windows archive -----------------------------------------------------------
zipdir=$work/zip/plugin_time-${version}-win64
mkdir -p "$zipdir/licenses"
cp "$work/plugin_time.exe" "$root/README.md" "$root/LICENSE" "$build/examples/mcp-windows.json" "$zipdir/"
cp "$licenses"/{README,yyjson-LICENSE,GCC-RUNTIME-LIBRARY-EXCEPTION,GPL-3,mingw-w64-copyright,unicode-cldr-copyright} "$zipdir/licenses/"
copy_linked_docs "$zipdir"
repro_zip "$work/zip" "$zip"
echo "package: $zip"

# --- MCP Bundle ------------------------------------------------------------------
# A desktop MCP host opens it, reads manifest.json and runs the command for
# its platform with --mcp (${__dirname} is the folder it unpacked to): on
# Linux the launcher, which runs the executable for the machine's processor.
bundle=$work/mcpb
mkdir -p "$bundle/server"
install -m 0755 "$here/mcpb-launcher.sh" "$bundle/server/plugin_time"
mkdir -p "$bundle/server/linux-x86_64" "$bundle/server/linux-aarch64"
cp "$work/amd64/plugin_time" "$bundle/server/linux-x86_64/"
cp "$work/arm64/plugin_time" "$bundle/server/linux-aarch64/"
cp "$work/plugin_time.exe" "$bundle/server/"
cp -r "$licenses" "$bundle/licenses"
cp "$root/README.md" "$root/LICENSE" "$bundle/"
copy_linked_docs "$bundle"
# The MCP Apps view, as the server offers it to a host that declares the
# extension: its resource and the tools whose results it shows. The manifest
# has no place for a tool's own _meta, so the bundle states it in its _meta.
apps_replies=$(printf '%s\n' \
  '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"extensions":{"io.modelcontextprotocol/ui":{"mimeTypes":["text/html;profile=mcp-app"]}}}}}' \
  '{"jsonrpc":"2.0","id":2,"method":"resources/list"}' '{"jsonrpc":"2.0","id":3,"method":"tools/list"}' |
  "$build/plugin_time" --mcp)
view_uri=$(printf '%s\n' "$apps_replies" | sed -n '2s/.*"uri":"\(ui:[^"]*\)".*/\1/p')
view_tools=$(printf '%s\n' "$apps_replies" | sed -n 3p | sed 's/{"name"/\n{"name"/g' |
  sed -n 's/^{"name":\("[^"]*"\).*"resourceUri".*/\1/p' | paste -sd, - | sed 's/,/, /g')
[ -n "$view_uri" ] && [ -n "$view_tools" ] || { echo "package: the server offers no MCP Apps view" >&2; exit 1; }
cat > "$bundle/manifest.json" <<MANIFEST
{
  "manifest_version": "0.4",
  "name": "plugin_time",
  "display_name": "World time",
  "version": "$version",
  "description": "$description",
  "long_description": "Answers time-zone questions from the tz database release $release compiled into the server, so every machine gives the same answer. Three read-only tools; nothing is read from or written to disk.",
  "author": { "name": "$maintainer_name", "email": "$maintainer_email", "url": "$homepage" },
  "repository": { "type": "git", "url": "$repository" },
  "homepage": "$homepage",
  "license": "MIT",
  "keywords": ["time", "timezone", "tz", "clock"],
  "server": {
    "type": "binary",
    "entry_point": "server/plugin_time",
    "mcp_config": {
      "command": "\${__dirname}/server/plugin_time",
      "args": ["--mcp"],
      "env": { "TZ": "\${user_config.default_timezone}" },
      "platform_overrides": {
        "win32": { "command": "\${__dirname}/server/plugin_time.exe", "args": ["--mcp"] }
      }
    }
  },
  "user_config": {
    "default_timezone": {
      "type": "string",
      "title": "Default time zone",
      "description": "The zone the tools use when a request names none: an IANA name such as Europe/Berlin or America/New_York (case matters). Leave empty for the computer's own zone. On Linux a name plugin_time does not know stops the server with a message saying so; on Windows it falls back to the computer's zone.",
      "required": false,
      "default": ""
    }
  },
  "tools": [
$("$build/plugin_time" --schema | sed 's/},{"name"/}\n{"name"/g' |
  sed -n 's/^\[\{0,1\}{"name":\("[^"]*"\),"description":\("[^"]*"\).*/    { "name": \1, "description": \2 },/p' | sed '$ s/,$//')
  ],
  "compatibility": { "platforms": ["linux", "win32"] },
  "_meta": {
    "io.modelcontextprotocol/ui": { "resourceUri": "$view_uri", "mimeType": "text/html;profile=mcp-app", "tools": [$view_tools] }
  }
}
MANIFEST
repro_zip "$bundle" "$mcpb"
echo "package: $mcpb"

# --- MCP registry entry ------------------------------------------------------------
# What the registry lists for this release, from the facts above; publishing it
# (with the registry's publisher CLI and the domain proven) is described in docs/BUILDING.md.
cat > "$out/server.json" <<SERVER
{
  "\$schema": "https://static.modelcontextprotocol.io/schemas/2025-12-11/server.schema.json",
  "name": "$registry_name",
  "title": "World time",
  "description": "$description",
  "version": "$version",
  "repository": { "url": "$repository", "source": "git" },
  "websiteUrl": "$homepage",
  "packages": [
    {
      "registryType": "mcpb",
      "identifier": "$releases/$version/$(basename "$mcpb")",
      "version": "$version",
      "fileSha256": "$(sha256sum "$mcpb" | cut -d' ' -f1)",
      "transport": { "type": "stdio" }
    }
  ]
}
SERVER
echo "package: $out/server.json"

rm -rf "$work"
(cd "$out" && sha256sum "${debs[@]##*/}" "$(basename "$zip")" "$(basename "$mcpb")" > SHA256SUMS)
echo "package: $out/SHA256SUMS"

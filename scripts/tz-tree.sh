#!/usr/bin/env bash
# Builds the compiled tz tree of a release and prints its path:
# the tz source (fetched and verified), its Makefile's rearguard.zi, then
# zic -b fat. The tree is what tzgen reads and what the conformance test
# hands to the C library.
#
#   scripts/tz-tree.sh [RELEASE]      (default: the pinned release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$here/pins.sh"
release=${1:-$TZ_RELEASE}
work=${PLUGIN_TIME_BUILD_DIR:-$root/build}/tzdata/$release

if [ -f "$work/tree/.complete" ]; then echo "$work/tree"; exit 0; fi
tarball=$("$here/fetch-debian-source.sh" tzdata "tzdata_$release.orig.tar.gz" \
          "$(tzdata_sha256 "$release")" "$work" "${TZDATA_SUITES[@]}")
rm -rf "$work/src" "$work/tree"
mkdir -p "$work/src"
tar -xzf "$tarball" -C "$work/src"
make -s -C "$work/src" rearguard.zi >&2
zic -b fat -d "$work/tree" "$work/src/rearguard.zi"
touch "$work/tree/.complete"
echo "$work/tree"

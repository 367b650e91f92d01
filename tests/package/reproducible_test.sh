#!/usr/bin/env bash
# The artifacts are reproducible: scripts/package.sh run on this checkout and
# on a copy of its files in another, longer folder under another umask gives
# byte-identical .debs (amd64 and arm64), zip, .mcpb, .exe and arm64
# executable. When they differ, diffoscope
# shows how.
#   tests/package/reproducible_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root
build=$1
version=$(project_version)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
# The second build fetches nothing that the first one has already verified.
export PLUGIN_TIME_DEPS_CACHE=${PLUGIN_TIME_DEPS_CACHE:-$build/deps}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

package() {  # SOURCE BUILD UMASK
  mkdir -p "$2"
  (umask "$3" && PLUGIN_TIME_BUILD_DIR=$2 PLUGIN_TIME_WIN_BUILD_DIR=$2/windows PLUGIN_TIME_ARM64_BUILD_DIR=$2/linux-arm64 \
     "$1/scripts/package.sh" > "$2/package.log" 2>&1) ||
    { echo "FAIL: scripts/package.sh in $1"; tail -30 "$2/package.log"; exit 1; }
}

first=$build
package "$root" "$first" 022
# The checkout's files (tracked, as they are now) in a folder of another length.
second=$tmp/second-build-in-a-folder-with-a-much-longer-name/plugin_time
mkdir -p "$second"
(cd "$root" && git ls-files -z | xargs -0 tar -cf - | (umask 077 && tar -xpf - -C "$second"))
package "$second" "$second/build" 077

status=0
for f in "package/plugin-time_${version}-1_amd64.deb" "package/plugin-time_${version}-1_arm64.deb" \
         "package/plugin_time-${version}-win64.zip" "package/plugin_time-${version}.mcpb" package/SHA256SUMS \
         windows/plugin_time.exe linux-arm64/plugin_time; do
  a=$first/$f b=$second/build/$f
  if cmp -s "$a" "$b"; then echo "ok $(basename "$f") is reproduced byte for byte"; continue; fi
  echo "FAIL: $(basename "$f") differs between the two builds"
  status=1
  install_missing diffoscope-minimal
  diffoscope --text - "$a" "$b" | head -200 || true
done
exit $status

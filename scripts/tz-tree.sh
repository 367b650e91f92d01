#!/usr/bin/env bash
# Builds the compiled tz tree of a release, the tree the generator reads and
# the conformance test hands to the C library, and prints its path.
#
#   scripts/tz-tree.sh [RELEASE]      (default: the release of the tables)
#
# The rule, in this order:
#  1. The release's upstream tarball, when Debian's archive serves it: its
#     rearguard form (make rearguard.zi), compiled with zic -b fat.
#  2. Otherwise the release's binary package tzdata (with tzdata-legacy of the
#     same version where Debian has split the older names off into it, as
#     from Debian 13 on), compiled by Debian with
#     zic -b fat in the tz project's main form, for every zone whose main and
#     rearguard forms agree; for the zones where they differ, the rearguard
#     files of the newest source tarball the archive serves (not newer than the
#     release), once tzmerge has proven that the package and that tarball's
#     main form agree from 2014 on. A zone that fails the proof stops the run.
#
# The files are those pinned for the release in scripts/tz-pins, each checked
# against its sha256. For a release not pinned there they are looked up in
# the archive (apt verifies them against the signed index), and the folder
# gets a list "files" of their names and sha256 for regen-tables.sh to pin.
#
# PLUGIN_TIME_DEBIAN_RELEASE (default: this machine's) names the Debian
# release whose build of the package is preferred; PLUGIN_TIME_TZ_WORK (default
# build/tzdata/RELEASE) the folder the tree is made in.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$here/debian-archive.sh"
release=${1:-$TZ_RELEASE}
work=${PLUGIN_TIME_TZ_WORK:-$build/tzdata/$release}
debian_release=${PLUGIN_TIME_DEBIAN_RELEASE:-$(cut -d. -f1 /etc/debian_version 2>/dev/null)}

# A finished tree records the files it was built from; it is used again only
# while they are still the ones pinned (a release not pinned yet has nothing
# to compare).
if [ -f "$work/tree/.complete" ]; then
  pinned=$(tz_pinned_inputs "$release")
  if [ -z "$pinned" ] || [ "$pinned" = "$(cat "$work/tree/.complete")" ]; then echo "$work/tree"; exit 0; fi
  echo "tz-tree: the tree of $release in $work was built from other files than scripts/tz-pins names; building it again" >&2
fi
mkdir -p "$work/fetched"
fetch() { "$here/fetch-debian.sh" "$1" "$(tz_pinned_sha256 "$1")" "$work/fetched" "${TZDATA_SUITES[@]}"; }

# The files of an unpinned release, by the rule above.
discover() {
  archive_init "$build/deps/.apt-tzdata" "${TZDATA_SUITES[@]}"
  if fetch "tzdata_$release.orig.tar.gz" >/dev/null 2>&1; then
    echo "tzdata_$release.orig.tar.gz"; return
  fi
  # The binary package, preferably the build for this machine's Debian release.
  local versions version
  versions=$(archive_binary_versions tzdata | grep "^$release-") || true
  [ -n "$versions" ] || { echo "tz-tree: Debian's archive has neither the source nor the binary package of $release" >&2; return 1; }
  version=$(echo "$versions" | grep "+deb${debian_release}u" | awk "NR==1") || true
  [ -n "$version" ] || version=$(echo "$versions" | tail -n 1)
  echo "tzdata_${version}_all.deb"
  # Where the older zone names moved to tzdata-legacy, its build of the same version.
  if archive_binary_versions tzdata-legacy | grep -qx "$version"; then
    echo "tzdata-legacy_${version}_all.deb"
  fi
  local tarball
  for tarball in $(archive_tz_tarballs); do
    [[ "$(release_of "$tarball")" > "$release" ]] && continue
    if fetch "$tarball" >/dev/null 2>&1; then echo "$tarball"; return; fi
  done
  echo "tz-tree: no tz source tarball up to $release is served by Debian's archive" >&2
  return 1
}

files=$(tz_pinned_files "$release")
[ -n "$files" ] || files=$(discover)

packages=() tarball=""
: > "$work/files"
for f in $files; do
  path=$(fetch "$f")
  echo "$f $(sha256sum "$path" | cut -d' ' -f1)" >> "$work/files"
  case $f in *.deb) packages+=("$path") ;; *) tarball=$path ;; esac
done
[ -n "$tarball" ] || { echo "tz-tree: no tz source tarball among the files of $release" >&2; exit 1; }

# FORM (main or rearguard) of the tarball, compiled into DIR.
compile() {
  local src=$work/src
  if [ ! -d "$src" ]; then
    mkdir -p "$src.tmp" && tar -xzf "$tarball" -C "$src.tmp" && mv "$src.tmp" "$src"
  fi
  # VERSION_DEPS= : the tarball holds the data only, not the code the Makefile would rebuild.
  make -s -C "$src" VERSION_DEPS= "$1.zi" >&2
  rm -rf "$2"
  zic -b fat -d "$2" "$src/$1.zi"
}

rm -rf "$work/src" "$work/tree"
if [ ${#packages[@]} -eq 0 ]; then
  compile rearguard "$work/tree"
else
  [ -f "$build/CMakeCache.txt" ] || "$here/setup.sh" run >&2
  cmake --build "$build" --target tzmerge >&2
  rm -rf "$work/package"
  for package in "${packages[@]}"; do dpkg-deb -x "$package" "$work/package"; done
  compile main "$work/main"
  compile rearguard "$work/rearguard"
  "$build/tzmerge" --package "$work/package/usr/share/zoneinfo" --main "$work/main" \
    --rearguard "$work/rearguard" --out "$work/tree"
fi
cp "$work/files" "$work/tree/.complete"
echo "$work/tree"

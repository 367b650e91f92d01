#!/usr/bin/env bash
# Regenerates names/zone_names_data.cpp, the zone-name resolver's data.
#
#   scripts/regen-names.sh          rewrite the data
#   scripts/regen-names.sh --check  regenerate into the build tree and compare
#                                   with the committed file (exit 77 when the
#                                   pinned inputs cannot be had)
#
# The inputs, each fetched by scripts/fetch-debian.sh and checked against its
# pinned sha256: the files scripts/tz-pins pins for the tables' release (the
# tzdata package's zone1970.tab, zone.tab, iso3166.tab and links, and the tz
# source tarball's links; a release built from its tarball alone takes all of
# them from the tarball), and Debian 12's CLDR data (unicode-cldr-core, pinned
# in scripts/pins.sh): the English exemplar cities, the metazones and the
# countries' populations (which rank the zones a name may mean). The
# generator links the engine, so the data follows the committed tables.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
release=$TZ_RELEASE
work=$build/names-inputs
mkdir -p "$work"
skip() { echo "regen-names: $1" >&2; [ $check = 1 ] && exit 77; exit 1; }

files=$(tz_pinned_files "$release")
[ -n "$files" ] || skip "scripts/tz-pins pins no files for $release"
deb="" tarball=""
for f in $files; do
  path=$("$here/fetch-debian.sh" "$f" "$(tz_pinned_sha256 "$f")" "$build/tzdata/$release/fetched" "${TZDATA_SUITES[@]}") ||
    skip "$f cannot be had"
  case $f in tzdata_*.deb) deb=$path ;; *.orig.tar.*) tarball=$path ;; esac
done
cldr=$("$here/fetch-debian.sh" "$CLDR_CORE_FILE" "$CLDR_CORE_SHA256" "$build/deps" bookworm) ||
  skip "$CLDR_CORE_FILE cannot be had"
[ -n "$tarball" ] || skip "no tz source tarball among the files of $release"

rm -rf "$work/source" "$work/tzdata"
mkdir -p "$work/source" "$work/tzdata"
tar -xzf "$tarball" -C "$work/source"
# CLDR's package is large to unpack: the four files are kept while the pin stays.
common=$work/cldr/usr/share/unicode/cldr/common
if [ "$(cat "$work/cldr/.sha256" 2>/dev/null)" != "$CLDR_CORE_SHA256" ]; then
  rm -rf "$work/cldr" && mkdir -p "$work/cldr"
  dpkg-deb --fsys-tarfile "$cldr" | tar -x -C "$work/cldr" \
    ./usr/share/unicode/cldr/common/main/root.xml ./usr/share/unicode/cldr/common/main/en.xml \
    ./usr/share/unicode/cldr/common/supplemental/metaZones.xml \
    ./usr/share/unicode/cldr/common/supplemental/supplementalData.xml
  echo "$CLDR_CORE_SHA256" > "$work/cldr/.sha256"
fi
inputs="tz release $release ($(basename "$tarball")"
tab=$work/source links=()
if [ -n "$deb" ]; then
  dpkg-deb -x "$deb" "$work/tzdata"
  tab=$work/tzdata/usr/share/zoneinfo
  links=(--package-links "$tab/tzdata.zi")
  inputs+=", $(basename "$deb")"
fi
inputs+=") and CLDR's English names and metazones ($CLDR_CORE_FILE)"

[ -f "$build/CMakeCache.txt" ] || "$here/setup.sh" run
cmake --build "$build" --target zone_names_gen >&2
out=$root/names/zone_names_data.cpp
[ $check = 1 ] && out=$build/zone_names_data.check.cpp
"$build/zone_names_gen" --tab "$tab" --source "$work/source" "${links[@]}" \
  --cldr "$common" --inputs "$inputs" \
  --command "scripts/regen-names.sh" --out "$out" >&2
if [ $check = 1 ]; then
  same_files "$root/names/zone_names_data.cpp" "$out" ||
    { echo "regen-names: names/zone_names_data.cpp differs from what its inputs give (above)" >&2; exit 1; }
  echo "regen-names: names/zone_names_data.cpp is reproduced byte for byte"
  exit 0
fi
echo "regen-names: names/zone_names_data.cpp rewritten"

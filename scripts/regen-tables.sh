#!/usr/bin/env bash
# Regenerates tz/tz_tables.cpp from a tz release.
#
#   scripts/regen-tables.sh [RELEASE]          rewrite the tables and pin the release
#   scripts/regen-tables.sh --check [RELEASE]  regenerate into the build tree and
#                                              compare with the committed file
#
# The tree comes from scripts/tz-tree.sh (its header states the rule). The
# generator checks every invariant of the tables and writes nothing when one
# fails. Rewriting pins the sha256 of the files it used in scripts/tz-pins, so
# that --check reproduces the result.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
release=${1:-$TZ_RELEASE}

tree=$("$here/tz-tree.sh" "$release")
[ -f "$build/CMakeCache.txt" ] || "$here/setup.sh" run
cmake --build "$build" --target tzgen >&2

out=$root/tz/tz_tables.cpp
[ $check = 1 ] && out=$build/tz_tables.check.cpp
"$build/tzgen" --tree "$tree" --windows "$root/tzgen/windows_zones.tsv" --release "$release" \
  --command "scripts/regen-tables.sh $release" --out "$out"
if [ $check = 1 ]; then
  same_files "$root/tz/tz_tables.cpp" "$out" ||
    { echo "regen-tables: tz/tz_tables.cpp differs from what $release gives (above)" >&2; exit 1; }
  echo "regen-tables: tz/tz_tables.cpp is reproduced byte for byte from $release"
  exit 0
fi

# Pin the files it was built from.
if [ -z "$(tz_pinned_files "$release")" ]; then
  while read -r file sha; do echo "$release $file $sha"; done < "$(dirname "$tree")/files" >> "$TZ_PINS"
fi
echo "regen-tables: tz/tz_tables.cpp now holds $release; scripts/tz-pins pins its files"

#!/usr/bin/env bash
# Taking a tz release that is not pinned yet, as scripts/regen-tables.sh does
# for a new one, works whichever Debian release's package is preferred: with
# an empty pins file the files of the tables' own release are found in
# Debian's archive (on Debian 13 the older zone names come from
# tzdata-legacy). Preferring Debian 12's package gives the committed tables
# byte for byte (they were made from it); Debian 13's gives every zone name,
# entry and Windows id of them, and the rows whose data differ between the
# two packages are named. Needs the archive (full check).
#   tests/tz/tz_update_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$1
release=$TZ_RELEASE
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: > "$tmp/tz-pins"
# The tables' count line and zone names; their zone rows.
summary() { sed -n 3p "$1"; grep -o '// [0-9]* [^ ]*$' "$1"; }
rows() { grep '^    {.*},  // [0-9]* ' "$1" | sed 's/^    {[0-9]*, [0-9]*, //'; }
status=0
for debian in 12 13; do
  tree=$(PLUGIN_TIME_TZ_PINS=$tmp/tz-pins PLUGIN_TIME_DEBIAN_RELEASE=$debian PLUGIN_TIME_TZ_WORK=$tmp/$debian \
         "$root/scripts/tz-tree.sh" "$release" 2>"$tmp/err") || { echo "FAIL: Debian $debian: no tree"; cat "$tmp/err"; status=1; continue; }
  files=$(cut -d' ' -f1 "$tmp/$debian/files" | tr '\n' ' ')
  "$build/tzgen" --tree "$tree" --windows "$root/tzgen/windows_zones.tsv" --release "$release" \
    --command "scripts/regen-tables.sh $release" --out "$tmp/tables-$debian.cpp" >/dev/null
  if cmp -s "$tmp/tables-$debian.cpp" "$root/tz/tz_tables.cpp"; then
    echo "ok Debian $debian: the committed tables from $files"
  elif [ $debian = 13 ] && cmp -s <(summary "$root/tz/tz_tables.cpp") <(summary "$tmp/tables-$debian.cpp"); then
    echo "ok Debian $debian: every zone name, entry and Windows id of the committed tables from $files;" \
         "rows that differ (pool positions included): $(diff <(rows "$root/tz/tz_tables.cpp") <(rows "$tmp/tables-$debian.cpp") | awk '$1==">" {print $NF}' | tr '\n' ' ')"
  else
    echo "FAIL: Debian $debian: the tables from $files differ from the committed ones"
    diff "$root/tz/tz_tables.cpp" "$tmp/tables-$debian.cpp" | head -10
    status=1
  fi
done
exit $status

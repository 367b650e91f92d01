#!/usr/bin/env bash
# scripts/tz-tree.sh uses a cached tree only while the files it was built from
# are the ones scripts/tz-pins names: a copy of the tables' tree is reused as
# it is, and with one pin changed it is built again, which fails here because
# no file has the changed sha256 (the proxy is a closed local port).
#   tests/tz/tz_tree_pins_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$1
cached=$build/tzdata/$TZ_RELEASE
[ -f "$cached/tree/.complete" ] || { echo "no tree of $TZ_RELEASE in $build (scripts/test.sh builds it)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/build/tzdata"
cp -r "$cached" "$tmp/build/tzdata/"
unset PLUGIN_TIME_DEPS_CACHE
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 PLUGIN_TIME_BUILD_DIR=$tmp/build

out=$("$root/scripts/tz-tree.sh" 2>"$tmp/err"); code=$?
if [ $code != 0 ] || [ "$out" != "$tmp/build/tzdata/$TZ_RELEASE/tree" ] || [ -s "$tmp/err" ]; then
  echo "FAIL: the cached tree with unchanged pins was not reused (exit $code)"; cat "$tmp/err"; exit 1
fi
echo "ok the cached tree is reused while its pins hold"

# The first pinned file of the release gets another sha256.
awk -v r="$TZ_RELEASE" '$1==r && !done {$3="0000000000000000000000000000000000000000000000000000000000000000"; done=1} {print}' \
  "$TZ_PINS" > "$tmp/tz-pins"
out=$(PLUGIN_TIME_TZ_PINS=$tmp/tz-pins "$root/scripts/tz-tree.sh" 2>"$tmp/err"); code=$?
if [ $code = 0 ] || [ -n "$out" ] || ! grep -q 'building it again' "$tmp/err" || ! grep -q 'sha256 [a-z ]*0000000000000000' "$tmp/err"; then
  echo "FAIL: with a changed pin the cached tree was used (exit $code, printed \"$out\")"; cat "$tmp/err"; exit 1
fi
echo "ok a changed pin makes the tree be built again, and the file is verified against it"

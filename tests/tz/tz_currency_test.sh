#!/usr/bin/env bash
# scripts/tz-currency.sh answers "currency unknown" (exit 2) when the archive
# cannot be reached in this run: with the proxy set to a closed local port,
# both with package lists left from an earlier run (which must not be
# trusted) and with none at all.
#   tests/tz/tz_currency_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Port 9 (discard) on loopback: nothing listens there, so every fetch is refused.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9
status=0
check() {  # LABEL BUILD_DIR
  local out code
  out=$(PLUGIN_TIME_BUILD_DIR=$2 "$root/scripts/tz-currency.sh" 2>&1); code=$?
  if [ $code = 2 ] && grep -q 'currency unknown' <<<"$out"; then
    echo "ok $1: exit 2, currency unknown"
  else
    echo "FAIL $1: exit $code"; echo "$out"; status=1
  fi
}
mkdir -p "$tmp/old/deps"
if [ -d "$build/deps/.apt-tzdata" ]; then cp -r "$build/deps/.apt-tzdata" "$tmp/old/deps/"; fi
check "old lists" "$tmp/old"
check "no lists" "$tmp/none"
exit $status

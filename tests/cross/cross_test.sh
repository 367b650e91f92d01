#!/usr/bin/env bash
# Another architecture under emulation, in the full check: the cross build
# of the executable and of the unit and end-to-end suites
# (scripts/build-cross.sh ARCH --tests), the suites run by CTest through
# qemu-user, then the differential test against this machine's build
# (differential.mjs).
#   tests/cross/cross_test.sh ARCH [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
arch=${1:?usage: tests/cross/cross_test.sh ARCH [BUILD_DIR]}
build=$(cd "${2:-$build}" && pwd)
cross=$build/linux-$arch
started=$(date +%s)
PLUGIN_TIME_BUILD_DIR=$build PLUGIN_TIME_CROSS_BUILD_DIR=$cross "$root/scripts/build-cross.sh" "$arch" --tests \
  > "$cross.log" 2>&1 || { tail -30 "$cross.log"; exit 1; }
echo "cross $arch: built in $(( $(date +%s) - started )) s"
cmake --build "$build" --target plugin_time table_answers >/dev/null
status=0
started=$(date +%s)
ctest --test-dir "$cross" -j"$(nproc)" --output-on-failure --timeout 600 | tail -4 || status=1
echo "cross $arch: suites under qemu in $(( $(date +%s) - started )) s"
emulator=$(cat "$cross/emulated/emulator")
started=$(date +%s)
# shellcheck disable=SC2086  # the emulator and its arguments, as the cross build names them
node "$root/tests/cross/differential.mjs" "$build" "$cross" $emulator | tail -3 || status=1
echo "cross $arch: differential in $(( $(date +%s) - started )) s"
exit $status

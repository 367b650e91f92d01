#!/usr/bin/env bash
# Cross-builds plugin_time for another Debian Linux architecture with
# Debian's cross toolchain, from the same sources, tables and pinned yyjson,
# hardened as the native build is; qemu-user runs the result on this machine.
#
#   scripts/build-cross.sh ARCH [--tests]
#
# ARCH is a Debian architecture of the table below; another one is one more
# line. The build goes to build/linux-ARCH (PLUGIN_TIME_CROSS_BUILD_DIR may
# name another folder) and the executable's path is printed. --tests also
# builds the unit and end-to-end suites for the target, which CTest in that
# folder runs through qemu.
set -euo pipefail
source "$(dirname "$0")/common.sh"
arch=${1:?usage: scripts/build-cross.sh ARCH [--tests]}
tests=
[ "${2:-}" = --tests ] && tests=ON

# Debian architecture, GNU triple, qemu-user program. (riscv64 is not here:
# Debian 12's riscv64 C library has no start file for a static PIE, rcrt1.o.)
targets="arm64 aarch64-linux-gnu qemu-aarch64-static"
read -r _ triple qemu <<<"$(awk -v a="$arch" '$1 == a' <<<"$targets")"
[ -n "${triple:-}" ] || { echo "build-cross: no target $arch (known: $(cut -d' ' -f1 <<<"$targets" | tr '\n' ' '))" >&2; exit 2; }

packages=(g++-"$triple" qemu-user-static cmake make)
[ $tests = ON ] && packages+=(googletest)
install_missing "${packages[@]}"
out=${PLUGIN_TIME_CROSS_BUILD_DIR:-$build/linux-$arch}
tarball=$(pinned_yyjson)
# Without --tests, a folder configured with the tests keeps them (the
# executable alone is built), so packaging does not undo a test build.
options=()
if [ "$tests" = ON ]; then options+=(-DPLUGIN_TIME_TESTS=ON)
elif [ ! -f "$out/CMakeCache.txt" ]; then options+=(-DPLUGIN_TIME_TESTS=OFF); fi
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-cross.cmake" \
      -DPLUGIN_TIME_CROSS_TRIPLE="$triple" -DPLUGIN_TIME_CROSS_QEMU="$(command -v "$qemu")" \
      -DPLUGIN_TIME_YYJSON_TARBALL="$tarball" -DPLUGIN_TIME_BENCH=OFF "${options[@]}" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="$([ "${PLUGIN_TIME_WERROR:-0}" = 1 ] && echo ON || echo OFF)" >/dev/null
target=plugin_time
[ "$tests" = ON ] && target=all
cmake --build "$out" -j"$(nproc)" --target "$target" >&2
echo "$out/plugin_time"

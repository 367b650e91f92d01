#!/usr/bin/env bash
# The legacy era and the CGI API against the build before the modern tools
# (b3ce296, built by bench/baseline.sh): the same bytes for every input of
# the people's-names calls.
#   tests/mcp/legacy_differential.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"  # sets root and build
build=$(cd "${1:-$build}" && pwd)
baseline=$(PLUGIN_TIME_BUILD_DIR=$build "$root/bench/baseline.sh" b3ce296)
exec node "$root/tests/node/legacy_differential.mjs" "$build/plugin_time" "$baseline/plugin_time"

#!/usr/bin/env bash
# Sets everything up and runs every behaviour test under CTest: unit and
# end-to-end tests, the conformance test against the C library, the tables'
# byte-for-byte regeneration, the MCP SDK client, the web server, the browser
# and the Windows executable under Wine.
#
#   scripts/test.sh [--full] [CTEST ARGS...]
#
# --full: the full check, which then also runs the tests labelled "full" (the
# sanitizer suite and the fuzz runs, each a build of its own), one at a time.
set -euo pipefail
full=0
if [ "${1:-}" = --full ]; then full=1; shift; export PLUGIN_TIME_WERROR=1; fi
source "$(dirname "$0")/common.sh"

"$here/setup.sh" test
use_node_runtime  # setup.sh may have fetched a newer Node.js for the tests

# The compiled tz tree of the tables' release, for the tests that compare with
# the C library and regenerate the tables. They are part of every run: a tree
# that cannot be built stops the run here.
"$here/tz-tree.sh" > "$build/tz-tree.path"

# Whether a newer tz release is offered: a warning, never a failure.
"$here/tz-currency.sh" || true

if [ -f "$root/tests/node/package-lock.json" ]; then
  (cd "$root/tests/node" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 -LE full "$@"
if [ $full = 1 ]; then
  ctest --output-on-failure --timeout 2400 -L full "$@"
fi

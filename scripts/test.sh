#!/usr/bin/env bash
# Sets everything up and runs every test under CTest: unit and end-to-end
# tests, the conformance test against the C library, the tables' byte-for-byte
# regeneration, the MCP SDK client, the web server and the browser tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}

"$here/setup.sh" test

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
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"

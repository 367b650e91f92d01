#!/usr/bin/env bash
# Sets everything up and runs every test under CTest: unit and end-to-end
# tests, the conformance test against the C library, the tables' byte-for-byte
# regeneration, the MCP SDK client, the web server and the browser tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PLUGIN_TIME_BUILD_DIR:-$root/build}

"$here/setup.sh" test

# The compiled tz tree of the pinned release, for the tests that compare with
# the C library and regenerate the tables. Without the source tarball (it left
# Debian's archive; PLUGIN_TIME_DEPS_CACHE may name a folder that holds it)
# those tests report themselves skipped.
if tree=$("$here/tz-tree.sh"); then
  echo "$tree" > "$build/tz-tree.path"
else
  rm -f "$build/tz-tree.path"
  echo "test: the tz source of the pinned release is not available; tree tests will be skipped" >&2
fi

if [ -f "$root/tests/node/package-lock.json" ]; then
  (cd "$root/tests/node" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"

#!/usr/bin/env bash
# Regenerates the zone tables from their release into the build tree and
# compares them with the committed file. scripts/test.sh builds the tree
# first; run alone without it, the check is skipped (77).
set -euo pipefail
build=$1
[ -s "$build/tz-tree.path" ] || { echo "no compiled tz tree (run scripts/tz-tree.sh): skipped"; exit 77; }
PLUGIN_TIME_BUILD_DIR=$build exec "$(dirname "$0")/../../scripts/regen-tables.sh" --check

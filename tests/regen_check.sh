#!/usr/bin/env bash
# Regenerates the zone tables from the pinned release into the build tree and
# compares them with the committed file. Skipped (77) without the tz source.
set -euo pipefail
build=$1
[ -s "$build/tz-tree.path" ] || { echo "no compiled tz tree: skipped"; exit 77; }
PLUGIN_TIME_BUILD_DIR=$build exec "$(dirname "$0")/../scripts/regen-tables.sh" --check

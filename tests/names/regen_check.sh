#!/usr/bin/env bash
# Regenerates the zone-name resolver's data from its pinned inputs into the
# build tree and compares it with the committed file. Where the inputs
# cannot be had (no cached copy, and Debian's archive out of reach), the
# check is skipped (77).
set -euo pipefail
build=$1
PLUGIN_TIME_BUILD_DIR=$build exec "$(dirname "$0")/../../scripts/regen-names.sh" --check

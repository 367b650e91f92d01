#!/usr/bin/env bash
# Statelessness, in the full check: two lighttpd nodes of the CGI face behind
# HAProxy (round robin, no stickiness), with the MCP clients in both eras, the
# conformance suite and a bounded load through it (tests/node/balanced.mjs).
#   tests/load/balanced_test.sh [LOAD SECONDS]     (default 10)
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
install_missing haproxy wrk
cd "$root/tests/node"
exec node balanced.mjs "${1:-10}"

#!/usr/bin/env bash
# The main job: set up, build, and serve the World time page on
# http://127.0.0.1:8080/plugin_time (arguments go to serve.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh" run
exec "$here/serve.sh" "$@"

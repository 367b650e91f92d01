#!/bin/sh
# The MCP Bundle's command on Linux: runs the plugin_time executable built
# for this machine's processor, from the bundle's folder beside this file.
here=$(dirname "$0")
case $(uname -m) in
  x86_64 | amd64) exec "$here/linux-x86_64/plugin_time" "$@" ;;
  aarch64 | arm64) exec "$here/linux-aarch64/plugin_time" "$@" ;;
  *) echo "plugin_time: this bundle has no executable for $(uname -m) (x86_64 and aarch64 only)" >&2; exit 1 ;;
esac

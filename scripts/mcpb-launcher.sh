#!/bin/sh
# The MCP Bundle's command on Linux: runs the plugin_time executable built
# for this machine's processor, from the bundle's folder beside this file.
# The host passes the default zone the user chose in the bundle's settings as
# TZ (empty: the computer's own zone); a name the executable does not know
# would quietly fall back to the computer's zone, so it is refused here, with
# a message the host shows in its log.
here=$(dirname "$0")
case $(uname -m) in
  x86_64 | amd64) exe=$here/linux-x86_64/plugin_time ;;
  aarch64 | arm64) exe=$here/linux-aarch64/plugin_time ;;
  *) echo "plugin_time: this bundle has no executable for $(uname -m) (x86_64 and aarch64 only)" >&2; exit 1 ;;
esac
case ${TZ-} in
  '${user_config.'*) unset TZ ;;  # a host that left the setting unfilled
  '') ;;
  *)
    # The executable names the zone it took from TZ in its --help; one it did
    # not take leaves the computer's zone there instead.
    local_zone=$("$exe" --help | sed -n 's/^zones: .*; local is //p')
    if [ "$local_zone" != "${TZ#:}" ]; then
      echo "plugin_time: the default time zone \"$TZ\" in this extension's settings is not a zone plugin_time knows; use an IANA name such as Europe/Berlin or America/New_York (case matters), or leave the setting empty for the computer's own zone" >&2
      exit 2
    fi ;;
esac
exec "$exe" "$@"

#!/usr/bin/env bash
# --help and the manual page name every option the command line knows and
# every variable the program reads from its own environment, each on a line
# of its own. The options and variables are taken from the code, so one added
# there and not documented fails here.
#   tests/cli/documented_test.sh EXE MANUAL_PAGE
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1 manual=$2
# Options: the arguments the entry point compares with.
options=$(grep -oE 'strcmp\(arg, "--[a-z-]+"\)' "$root/plugin_time/cli.cpp" | grep -oE -- '--[a-z-]+' | sort -u)
# Variables: those read with getenv, the node's settings among the request
# variables, and the named ones (the request deadline).
variables=$( { grep -rhoE 'getenv\("[A-Z_]+"\)' "$root/plugin_time" "$root/tools" "$root/tz" | grep -oE '[A-Z_]{2,}'
               grep -rhoE '\{"[A-Z_]+", &http_env::[a-z_]+, true\}' "$root/plugin_time" | grep -oE '"[A-Z_]+"' | tr -d '"'
               grep -rhoE 'Variable = "[A-Z_]+"' "$root/plugin_time" | grep -oE '"[A-Z_]+"' | tr -d '"'; } | sort -u)
[ "$(wc -w <<<"$options")" -ge 7 ] && [ "$(wc -w <<<"$variables")" -ge 8 ] ||
  { echo "FAIL: found too few options ($options) or variables ($variables) in the code"; exit 1; }
help=$("$exe" --help)
status=0
for name in $options $variables; do
  # --help: a line starting with two spaces and the name.
  grep -qE -- "^  $name( |\$)" <<<"$help" || { echo "FAIL --help has no line for $name"; status=1; }
  # The manual page: a .B or .BI line of its own for the name (groff writes - as \-).
  grep -qE -- "^\.BI? ${name//-/\\\\-}( |\$)" "$manual" || { echo "FAIL the manual page has no entry for $name"; status=1; }
done
[ $status = 0 ] && echo "ok --help and the manual page list the options" $options "and the variables" $variables
exit $status

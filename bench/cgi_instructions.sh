#!/usr/bin/env bash
# Instructions of one CGI request under callgrind, this build beside another
# (the baseline of bench/baseline.sh): where formatting shows in a run that
# the process start otherwise dominates.
#   bench/cgi_instructions.sh OURS BASELINE
set -euo pipefail
ours=$1 baseline=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {  # EXE QUERY
  TZ=UTC KD_TIME_NOW=2025-06-01T12:00:00Z REQUEST_METHOD=GET QUERY_STRING=$2 \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg" "$1" > /dev/null 2> /dev/null
  callgrind_annotate "$work/cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
printf '%-70s %12s %12s %6s\n' request ours baseline ratio
for q in "action=info" "action=current&timezone=Europe/Berlin" \
         "action=convert&time=09:00&source_timezone=America/New_York&target_timezone=Asia/Kolkata" \
         "action=ago&timezone=Asia/Tokyo&days_ago=1" "action=zones" "action=tools" ""; do
  a=$(count "$ours" "$q") b=$(count "$baseline" "$q")
  awk -v q="${q:-(the page)}" -v a="$a" -v b="$b" 'BEGIN { printf "%-70s %12d %12d %6.2f\n", q, a, b, b / a }'
done

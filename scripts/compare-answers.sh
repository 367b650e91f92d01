#!/usr/bin/env bash
# Compares what this tree's zone tables answer with what REV's answer, over
# every zone: tz_offset and tz_resolve_wall around every change either table
# set stores, every change either engine makes from 2015 to 2100 (the rule's
# too), every hour around 2038-01-19 and 50,000 random zone instants from
# 2038 to 2400 (tz/table_answers.cpp). Run it after regenerating the tables,
# or after a change to the engine, to show which answers moved.
#
#   scripts/compare-answers.sh REV
#
# Prints the number of instants compared and exits 0 when every answer is the
# same, 1 (with the first differences) when any differs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
rev=$(git -C "$root" rev-parse --short "${1:?usage: scripts/compare-answers.sh REV}")
work=$build/compare-answers
rm -rf "$work"
mkdir -p "$work/src"
git -C "$root" archive "$rev" tz CMakeLists.txt | tar -x -C "$work/src"

# The engine of each tree built alone, and the answers program linked to it.
engine() {  # SOURCE OUT
  local f
  for f in "$1"/tz/*.cpp; do
    case $f in *_win.cpp | */table_answers.cpp) ;; *) g++ -std=c++20 -O2 -I"$1" -c "$f" ;; esac
  done
  g++ -std=c++20 -O2 -I"$1" -o "$2" "$root/tz/table_answers.cpp" *.o
  rm -f ./*.o
}
(cd "$work" && engine "$work/src" "$work/answers-$rev" && engine "$root" "$work/answers-now")

for answers in "$work/answers-$rev" "$work/answers-now"; do "$answers" --instants; "$answers" --rule-instants; done |
  sort -u > "$work/instants"
"$work/answers-$rev" < "$work/instants" > "$work/$rev.txt"
"$work/answers-now" < "$work/instants" > "$work/now.txt"
echo "compare-answers: $(wc -l < "$work/instants") zone instants, answers of $rev and of this tree"
same_files "$work/$rev.txt" "$work/now.txt" || { echo "compare-answers: answers differ (above)" >&2; exit 1; }
echo "compare-answers: every answer is the same"

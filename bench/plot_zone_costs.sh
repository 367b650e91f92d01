#!/usr/bin/env bash
# Plots tz_offset cost per zone beside the peers (docs/zone_costs.png) from
# the CSV of build/bench/zone_costs, with gnuplot (Debian's gnuplot-nox).
#   bench/plot_zone_costs.sh [CSV]   (without a CSV it runs zone_costs first)
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"  # sets root and build
csv=${1:-$build/zone_costs.csv}
[ $# -gt 0 ] || "$build/bench/zone_costs" > "$csv"
sorted=$build/zone_costs.sorted.dat
# Zones in order of our own cost, so each curve reads as a distribution.
tail -n +2 "$csv" | sort -t, -k2,2g | awk -F, '{print NR, $2, $3, $4, $5}' > "$sorted"
awk '{o += $2; i += $3; a += $4; l += $5} END {
  printf "mean ns per call over %d zones: ours %.1f, ICU %.1f, abseil %.1f, C library %.1f\n", NR, o/NR, i/NR, a/NR, l/NR }' "$sorted"
gnuplot <<GP
set terminal pngcairo size 1100,560 font "DejaVu Sans,11" noenhanced
set output "$root/docs/zone_costs.png"
set title "tz_offset cost per zone, 4,096 instants from 1990 to 2090 (zones sorted by our cost)"
set xlabel "zone (598, sorted)"
set ylabel "ns per call"
set logscale y
set key top left
set grid ytics
plot "$sorted" using 1:5 with points pt 7 ps 0.4 lc rgb "#bbbbbb" title "C library (localtime_r)", \
     "$sorted" using 1:3 with points pt 7 ps 0.4 lc rgb "#ff9500" title "ICU 72 (TimeZone::getOffset)", \
     "$sorted" using 1:4 with points pt 7 ps 0.4 lc rgb "#34c759" title "abseil (TimeZone::At)", \
     "$sorted" using 1:2 with lines lw 2 lc rgb "#007aff" title "plugin_time (tz_offset)"
GP
echo "wrote docs/zone_costs.png"

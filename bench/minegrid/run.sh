#!/usr/bin/env bash
# Speed figures of fennid and morvent.
#
# fennid: 1000 holes, a 1000 x 1000 grid, n = 10. bench_fennid computes the map with fennid's
#   bucket search and with the literal sort of every node's distances in the same run, checks
#   that both texts are identical and prints the speed-up (required: at least 20x). The fennid
#   program itself then runs the same size of job end to end.
# morvent: a density map of 276,000 rows and a volume map of 13,800,000 records (generated in a
#   temporary folder, removed afterwards). The whole morvent run against reading the volume map
#   alone through the shared reader (bench_reader), in turn REPEAT times (default 5); the ratio
#   is taken run by run and printed as min/median; required: a median of at most 1.5.
#
# Usage: bash bench/minegrid/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target bench_fennid bench_reader fennid morvent >/dev/null
bin=$root/build-bench/bin

tmp=$(mktemp -d /tmp/gs-bench-minegrid-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
status=0

echo "=== fennid: bucket search against the literal sort (same run)"
"$bin/bench_fennid" 1000 1000 1000 10 || status=1

echo "=== fennid: the program on 1000 holes, 1000 x 1000 nodes, n = 10"
awk 'BEGIN {
  srand(7); print "Random holes"; print 3; print "East"; print "North"; print "Au"
  for (k = 0; k < 1000; k++) printf "%.2f %.2f %.3f\n", 500000 + 10000 * rand(), 7000000 + 10000 * rand(), rand()
}' > "$tmp/holes.dat"
cat > "$tmp/fennid.par" <<'PAR'
START OF PARAMETERS:
holes.dat                     - file with drill-hole samples
1 2                           - columns for X and Y
10                            - number of drillholes
1000 500005.0 10.0            - nx,xmn,xsiz
1000 7000005.0 10.0           - ny,ymn,ysiz
fennid.out                    - output file
PAR
(cd "$tmp" && /usr/bin/time -f "%e %M" -o time.fennid "$bin/fennid" fennid.par > /dev/null)
read -r t_fennid m_fennid < "$tmp/time.fennid"
echo "fennid run: ${t_fennid} s, peak memory ${m_fennid} kB, $(wc -l < "$tmp/fennid.out") lines"

echo "=== morvent: 13,800,000 blocks"
echo "generating the maps in $tmp ..."
awk 'BEGIN {
  srand(11); print " Distance to the nearest drillhole and drillhole density"; print "  2"
  print "  Distance to the nearest"; print "  Density"
  for (k = 0; k < 276000; k++) printf "%12.5f%12.5f\n", 2 * rand(), 15 * rand() * rand()
}' > "$tmp/density.out"
awk 'BEGIN {
  srand(13); print "Volume map"; print 1; print "volume"
  for (k = 0; k < 13800000; k++) printf "%.1f\n", 9000 * rand() - 500
}' > "$tmp/volume.dat"
cat > "$tmp/morvent.par" <<'PAR'
START OF PARAMETERS:
density.out  2                 - file with DH density and column
volume.dat  1                  - file with volume map and column
2000   6000                    - thresholds
morvent.out                    - output file
PAR
echo "volume map: $(du -m "$tmp/volume.dat" | cut -f1) MB"
# Warm the page cache so that both timings read from memory.
cat "$tmp/volume.dat" "$tmp/density.out" > /dev/null
source "$root/bench/min_median.sh"
repeat=${REPEAT:-5}
: > "$tmp/ratios"
for ((k = 1; k <= repeat; k++)); do
  reader=$("$bin/bench_reader" "$tmp/volume.dat")
  t_reader=$(echo "$reader" | awk '{print $(NF-1)}')
  (cd "$tmp" && /usr/bin/time -f "%e %M" -o time.morvent "$bin/morvent" morvent.par > /dev/null)
  read -r t_morvent m_morvent < "$tmp/time.morvent"
  echo "run $k: reading the volume map alone (shared reader) ${t_reader} s, morvent ${t_morvent} s, peak memory ${m_morvent} kB"
  awk -v a="$t_morvent" -v b="$t_reader" 'BEGIN { printf "%.4f\n", a / b }' >> "$tmp/ratios"
done
cat "$tmp/morvent.out"
ratio=$(min_median 2 < "$tmp/ratios")
echo "morvent / reader: ${ratio} (min/median of $repeat; required: at most 1.5)"
if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 1.5) }'; then
  echo "morvent takes more than 1.5 times as long as reading its volume map"
  status=1
fi
exit $status

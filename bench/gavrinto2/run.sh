#!/usr/bin/env bash
# gavrinto2 on its default 120 x 170 x 101 grid (2,060,400 nodes) with 1,000,000 data records,
# against reading its three input files through the common reader (bench_gavrinto2_read), in
# the same run. The target: the whole gavrinto2 run at most 1.5 times as long as the reading.
#
# The inputs (about 45 MB) are generated into a temporary folder and removed afterwards; the
# parameter file is the default file that gavrinto2 itself writes. The two run in turn REPEAT
# times (default 5); the ratio is taken run by run and printed as min/median, the median held
# to the target.
#
# Usage: bash bench/gavrinto2/run.sh      (KEEP=1 keeps the temporary folder and its inputs)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target gavrinto2 bench_gavrinto2_read >/dev/null
exe="$root/build-bench/bin/gavrinto2"
reader="$root/build-bench/bin/bench_gavrinto2_read"
repeat=${REPEAT:-5}

tmp=$(mktemp -d /tmp/gs-bench-gavrinto2-XXXXXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# The default parameter file: bh-dec01.dat (columns 2 1 3 4), percent.dat 1, rt.dat 1 and the
# grid 120 57512.5 25.0 / 170 88012.5 25.0 / 101 2517.5 15.0.
"$exe" gavrinto2.par > /dev/null || true
[ -f gavrinto2.par ] || { echo "gavrinto2 wrote no default parameter file"; exit 1; }

echo "generating the inputs in $tmp ..."
awk 'BEGIN {
  srand(20240614)
  nodes = 120 * 170 * 101
  print "Percent of each block" > "percent.dat"; print 1 > "percent.dat"; print "percent" > "percent.dat"
  print "Rock types" > "rt.dat"; print 1 > "rt.dat"; print "rock type" > "rt.dat"
  for (k = 0; k < nodes; k++) {
    r = rand()
    printf "%.2f\n", (r < 0.2 ? 0 : 100 * rand()) > "percent.dat"
    printf "%d\n", 1 + int(6 * rand()) > "rt.dat"
  }
  print "Drill-hole samples" > "bh-dec01.dat"; print 5 > "bh-dec01.dat"
  print "North" > "bh-dec01.dat"; print "East" > "bh-dec01.dat"; print "Elevation" > "bh-dec01.dat"
  print "Grade class" > "bh-dec01.dat"; print "Au" > "bh-dec01.dat"
  for (k = 0; k < 1000000; k++)
    printf "%.2f %.2f %.2f %d %.3f\n", 87990 + 4270 * rand(), 57490 + 3020 * rand(), \
      2500 + 1530 * rand(), int(7 * rand()), 5 * rand() * rand() > "bh-dec01.dat"
}'
echo "inputs: $(du -cm percent.dat rt.dat bh-dec01.dat | tail -1 | cut -f1) MB"

# Wall seconds of one run (standard output kept in the named file).
seconds() {  # output file, command...
  local out=$1
  shift
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > "$out"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

source "$root/bench/min_median.sh"

: > ratios
: > read.times
: > run.times
for ((k = 1; k <= repeat; k++)); do
  t_read=$(seconds read.out "$reader" percent.dat rt.dat bh-dec01.dat)
  t_run=$(seconds run.out "$exe" gavrinto2.par)
  echo "pass $k: reading ${t_read} s, gavrinto2 ${t_run} s"
  echo "$t_read" >> read.times
  echo "$t_run" >> run.times
  awk -v a="$t_run" -v b="$t_read" 'BEGIN { printf "%.4f\n", a / b }' >> ratios
done

echo "reader: $(cat read.out)"
echo "gavrinto2 console:"
cat run.out
status=0
if ! tail -1 run.out | grep -q '^Stop - Program terminated\.$'; then
  echo "gavrinto2 did not end normally"
  status=1
fi
ratio=$(min_median < ratios)
echo "min/median of $repeat: reading the three inputs $(min_median < read.times) s, gavrinto2 $(min_median < run.times) s"
echo "ratio (gavrinto2 / reading): ${ratio} (min/median of $repeat; required: at most 1.5)"
if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 1.5) }'; then
  echo "gavrinto2 takes more than 1.5 times as long as reading its inputs"
  status=1
fi
exit $status

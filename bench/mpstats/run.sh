#!/usr/bin/env bash
# tavimoranthel and lorikavet on large inputs.
#
# 1. tavimoranthel: 1,250,000 drill-hole records into a 500 x 500 x 10 grid with 20 thresholds,
#    debugging file and console included. Target: the whole run at most 3 times as long as
#    reading the same data file alone through the shared reader (bench_reader). The two run in
#    turn REPEAT times (default 5); the ratio is taken run by run and printed as min/median,
#    the median held to the target. tavimoranthel uses up to 8 of the machine's threads (its
#    sort, its console lines, its debugging file); the reader reads on one.
# 2. lorikavet: a dense 500 x 500 x 2 grid (one record a node) with L = 100 and 10 thresholds;
#    the run lengths are counted once per node and threshold. Its time is printed beside the
#    reader's time on its own data file.
# 3. tavimoranthel on 1,250,000 distinct node numbers in an organ-pipe order
#    (bench/mpstats/organ_pipe.sh). Target: under 1 s.
#
# The inputs are generated into a temporary folder (under $TMPDIR, default /tmp) and removed
# afterwards. Both programs write their files and console there as well (tavimoranthel writes
# about 240 MB of debugging file and 40 MB of console).
# Usage: bash bench/mpstats/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target bench_reader tavimoranthel lorikavet >/dev/null
bin="$root/build-bench/bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/gs-bench-mpstats-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "generating the inputs in $work ..."
awk 'BEGIN {
  srand(20260301)
  print "Scattered samples"; print 5
  print "East"; print "North"; print "Elevation"; print "Grade"; print "Hole"
  for (r = 0; r < 1250000; r++)
    printf "%.2f %.2f %.3f %.4f %d\n", 500 * rand(), 500 * rand(), 10 * rand(), 3 * rand() * rand(), int(r / 10)
}' > scattered.dat
awk 'BEGIN {
  srand(20260302)
  print "One sample a node"; print 4
  print "East"; print "North"; print "Elevation"; print "Grade"
  for (z = 0; z < 2; z++) for (y = 0; y < 500; y++) for (x = 0; x < 500; x++)
    printf "%.1f %.1f %.1f %.4f\n", x + 0.5, y + 0.5, z + 0.5, (rand() < 0.05 ? -999.0 : 2 * rand() * rand())
}' > dense.dat
echo "scattered.dat: $(du -m scattered.dat | cut -f1) MB, dense.dat: $(du -m dense.dat | cut -f1) MB"

thresholds20="0.05 0.1 0.15 0.2 0.25 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.2 1.4 1.6 1.8 2.0 2.4 2.8"
cat > bench.par <<PAR
START OF PARAMETERS:
scattered.dat
1 2 3 4
500 0.5 1.0
500 0.5 1.0
10 0.5 1.0
20
$thresholds20
bench.out
PAR
cat > dense.par <<PAR
START OF PARAMETERS:
dense.dat
1 2 3 4
500 0.5 1.0
500 0.5 1.0
2 0.5 1.0
100
10
0.05 0.1 0.2 0.3 0.5 0.7 1.0 1.3 1.6 2.0
densex.out
densey.out
PAR

seconds() {  # command... ; prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

cat scattered.dat > /dev/null  # both timings start from a file in the page cache
source "$root/bench/min_median.sh"
repeat=${REPEAT:-5}
status=0
: > ratios
for ((k = 1; k <= repeat; k++)); do
  rm -f tavimoranthel.dbg bench.out console.txt  # each run creates its files, as a first run does
  t_read=$(seconds "$bin/bench_reader" scattered.dat)
  start=$(date +%s.%N)
  "$bin/tavimoranthel" bench.par > console.txt
  end=$(date +%s.%N)
  t_tavi=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  echo "run $k: reading scattered.dat alone (shared reader) ${t_read} s, tavimoranthel ${t_tavi} s"
  awk -v a="$t_tavi" -v b="$t_read" 'BEGIN { printf "%.4f\n", a / b }' >> ratios
done
lines=$(wc -l < console.txt)
dbg=$(du -m tavimoranthel.dbg | cut -f1)
if [ "$(tail -1 console.txt)" != "Stop - Program terminated." ] || [ "$(wc -l < bench.out)" -ne 103 ]; then
  echo "tavimoranthel did not finish its run"
  status=1
fi
ratio=$(min_median 2 < ratios)
echo "tavimoranthel, 1,250,000 records, 500x500x10, 20 thresholds"
echo "  (console ${lines} lines, debugging file ${dbg} MB)"
echo "  ratio to reading alone: ${ratio} (min/median of $repeat; target: at most 3)"
if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 3) }'; then
  echo "tavimoranthel takes more than 3 times the reading alone"
  status=1
fi

t_read_dense=$(seconds "$bin/bench_reader" dense.dat)
start=$(date +%s.%N)
"$bin/lorikavet" dense.par > dense_console.txt
end=$(date +%s.%N)
t_lori=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
if [ "$(tail -1 dense_console.txt)" != "Stop - Program terminated." ] || [ "$(wc -l < densex.out)" -ne 112 ]; then
  echo "lorikavet did not finish its run"
  status=1
fi
echo "reading dense.dat alone (shared reader): ${t_read_dense} s"
echo "lorikavet, dense 500x500x2, L = 100, 10 thresholds: ${t_lori} s"
# 3. tavimoranthel on an organ-pipe order of distinct node numbers (its own script).
bash "$root/bench/mpstats/organ_pipe.sh" || status=1
exit $status

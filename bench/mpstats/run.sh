#!/usr/bin/env bash
# tavimoranthel and lorikavet on large inputs.
#
# The thread budget of each run is stated with its figure: tavimoranthel runs with
# OMP_NUM_THREADS=8 (its sort and its console lines shared by up to 8 threads, as many as the
# processors allowed) and with the budget by default (OMP_NUM_THREADS unset: one computing
# thread). Either way it writes its debugging file on a thread of its own where two processors or
# more are allowed. The reader, lorikavet and the organ-pipe run use the default budget.
#
# 1. tavimoranthel: 1,250,000 drill-hole records into a 500 x 500 x 10 grid with 20 thresholds,
#    debugging file and console included, against reading the same data file alone through the
#    shared reader (bench_reader). The reader, the run with OMP_NUM_THREADS=8 and the run by
#    default take turns REPEAT times (default 9); each ratio to the reading is taken run by run
#    and printed as min/median. Target: the median with OMP_NUM_THREADS=8 at most 3, on an idle
#    machine; the default's ratio is printed beside it. The outputs of the two budgets must be
#    the same, byte for byte.
# 2. tavimoranthel in batches: 8, then 16 copies started at once (bench/mpstats/batch.sh), by
#    default against OMP_NUM_THREADS=1, the two batches in turn BATCHES times (default 8); the
#    ratio of their wall times is taken pair by pair and printed as min/median. Target: no loss,
#    a median of at most 1.05 (batches of the same work differ by that much from one to the
#    next).
# 3. lorikavet: a dense 500 x 500 x 2 grid (one record a node) with L = 100 and 10 thresholds;
#    the run lengths are counted once per node and threshold. Its time is printed beside the
#    reader's time on its own data file.
# 4. tavimoranthel on 1,250,000 distinct node numbers in an organ-pipe order
#    (bench/mpstats/organ_pipe.sh). Target: under 1 s.
#
# The inputs are generated into a temporary folder (under $TMPDIR, default /tmp) and removed
# afterwards. Both programs write their files and console there as well (tavimoranthel writes
# about 250 MB of debugging file and 40 MB of console a run, 16 times that in the larger batch).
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

seconds() {  # command... ; prints the wall time in seconds, fails with the command
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null || return 1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# One run of tavimoranthel on bench.par with the budget given (8, or "default" for
# OMP_NUM_THREADS unset). The files of the run before are removed before the clock starts: each
# run creates its files afresh, as a first run does.
tavimoranthel() {
  if [ "$1" = default ]; then
    env -u OMP_NUM_THREADS "$bin/tavimoranthel" bench.par > console.txt
  else
    env OMP_NUM_THREADS="$1" "$bin/tavimoranthel" bench.par > console.txt
  fi
}

# The outputs of the run just made: their checksums, and whether the run finished.
outputs() {
  if [ "$(tail -1 console.txt)" != "Stop - Program terminated." ] || [ "$(wc -l < bench.out)" -ne 103 ]; then
    echo "tavimoranthel did not finish its run" >&2
    return 1
  fi
  cksum < console.txt; cksum < bench.out; cksum < tavimoranthel.dbg
}

cat scattered.dat > /dev/null  # every timing starts from a file in the page cache
source "$root/bench/min_median.sh"
repeat=${REPEAT:-9}
status=0
: > ratios8
: > ratios_default
for ((k = 1; k <= repeat; k++)); do
  t_read=$(seconds "$bin/bench_reader" scattered.dat)
  rm -f tavimoranthel.dbg bench.out console.txt
  t_eight=$(seconds tavimoranthel 8)
  outputs > outputs8 || status=1
  rm -f tavimoranthel.dbg bench.out console.txt
  t_default=$(seconds tavimoranthel default)
  outputs > outputs_default || status=1
  echo "run $k: reading scattered.dat alone (shared reader) ${t_read} s, tavimoranthel ${t_eight} s with OMP_NUM_THREADS=8, ${t_default} s by default"
  awk -v a="$t_eight" -v b="$t_read" 'BEGIN { printf "%.4f\n", a / b }' >> ratios8
  awk -v a="$t_default" -v b="$t_read" 'BEGIN { printf "%.4f\n", a / b }' >> ratios_default
done
if ! cmp -s outputs8 outputs_default; then
  echo "tavimoranthel's outputs differ between OMP_NUM_THREADS=8 and the default budget"
  status=1
fi
lines=$(wc -l < console.txt)
dbg=$(du -m tavimoranthel.dbg | cut -f1)
ratio8=$(min_median 2 < ratios8)
echo "tavimoranthel, 1,250,000 records, 500x500x10, 20 thresholds"
echo "  (console ${lines} lines, debugging file ${dbg} MB)"
echo "  ratio to reading alone, OMP_NUM_THREADS=8: ${ratio8} (min/median of $repeat; target: at most 3)"
echo "  ratio to reading alone, by default:        $(min_median 2 < ratios_default) (min/median of $repeat)"
if ! awk -v r="${ratio8#*/}" 'BEGIN { exit !(r <= 3) }'; then
  echo "tavimoranthel with OMP_NUM_THREADS=8 takes more than 3 times the reading alone"
  status=1
fi

# 2. Batches: each copy in a folder of its own, reading the one data file.
batches=${BATCHES:-8}
for ((c = 1; c <= 16; c++)); do
  mkdir -p "copy$c"
  cp bench.par "copy$c/"
  ln -s ../scattered.dat "copy$c/scattered.dat"
done
# One batch of `copies` runs with the budget given ("default", or a number for OMP_NUM_THREADS),
# the files of the batch before removed before the clock starts.
batch() {
  rm -f copy*/tavimoranthel.dbg copy*/bench.out copy*/console.txt
  if [ "$1" = default ]; then
    seconds env -u OMP_NUM_THREADS bash "$root/bench/mpstats/batch.sh" "$bin/tavimoranthel" "$work" "$copies"
  else
    seconds env OMP_NUM_THREADS="$1" bash "$root/bench/mpstats/batch.sh" "$bin/tavimoranthel" "$work" "$copies"
  fi
}
for copies in 8 16; do
  : > batch_ratios
  for ((k = 1; k <= batches; k++)); do
    # The two go first in turn: a batch pays for the writing-back of the one before.
    if ((k % 2)); then
      t_default=$(batch default) || status=1
      t_one=$(batch 1) || status=1
    else
      t_one=$(batch 1) || status=1
      t_default=$(batch default) || status=1
    fi
    echo "batch $k of $copies copies at once: ${t_default} s by default, ${t_one} s with OMP_NUM_THREADS=1"
    awk -v a="$t_default" -v b="$t_one" 'BEGIN { printf "%.4f\n", a / b }' >> batch_ratios
  done
  ratio=$(min_median 2 < batch_ratios)
  echo "tavimoranthel, $copies copies at once, by default against OMP_NUM_THREADS=1: ${ratio} (min/median of $batches; target: at most 1.05)"
  if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 1.05) }'; then
    echo "a batch of $copies copies loses by default against OMP_NUM_THREADS=1"
    status=1
  fi
done
rm -rf copy*

# 3. lorikavet on its dense grid.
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
# 4. tavimoranthel on an organ-pipe order of distinct node numbers (its own script).
bash "$root/bench/mpstats/organ_pipe.sh" || status=1
exit $status

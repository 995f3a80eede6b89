#!/usr/bin/env bash
# Benchmark of runs 4.000 and runs 5.000: seconds per realization with a histogram of 50 rows
# (maxl = 50), debugging level 0, "debug.out" written as always.
#   runs:  N = 1000 and N = 3000 nodes, thr 0.5
#   runs5: N = 1000 nodes, thr 0.5
# The histogram is generated into a temporary folder: expected runs per node of at least each
# length for a two-facies sequence whose facies persist (0.5 * 0.9^(l-1) above the threshold,
# 0.5 * 0.85^(l-1) below it).
#
# Usage: bash bench/runs/run.sh [bin-folder]   (default: build/bin of the release preset)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/bin}"
if [ ! -x "$bin/runs" ] || [ ! -x "$bin/runs5" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target runs runs5 >/dev/null)
fi
work="$(mktemp -d /tmp/runs-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"

awk 'BEGIN {
  print "Histogram of runs for the benchmark"; print 3; print "length"; print "above"; print "below"
  for (l = 1; l <= 50; l++) printf "%d %.6f %.6f\n", l, 0.5 * 0.9 ^ (l - 1), 0.5 * 0.85 ^ (l - 1)
}' > bench.hist

# measure <program> <nodes> <realizations>
measure() {
  local program=$1 nodes=$2 nreal=$3
  cat > bench.par <<PAR
START OF PARAMETERS:
0.5                                 - cdf threshold
bench.hist                          - histogram
1   2   3                           - columns
$nodes                                - nodes
1.4   10.0                          - penalty
$nreal                                   - realizations
69069                               - seed
bench.out                           - output
bench.dbg                           - debugging file
0                                   - debugging level
PAR
  local start end
  start=$(date +%s.%N)
  "$bin/$program" bench.par > console.txt
  end=$(date +%s.%N)
  local lines
  lines=$(($(wc -l < debug.out) - 4))
  awk -v s="$start" -v e="$end" -v r="$nreal" -v p="$program" -v n="$nodes" -v l="$lines" 'BEGIN {
    printf "%-6s N = %4d, maxl = 50, thr 0.5: %6.3f s per realization (%d realizations, %.2f million debug.out lines each)\n",
           p, n, (e - s) / r, r, l / r / 1e6
  }'
}

measure runs 1000 3
measure runs 3000 1
measure runs5 1000 2

#!/usr/bin/env bash
# tavimoranthel on 1,250,000 drill-hole records whose node numbers are all distinct and come in
# an "organ pipe" order (odd node numbers rising, then even ones falling: 1 3 5 ... 6 4 2), the
# order that defeats the middle pivot of the node sort. The grid is 500 x 500 x 5 (every node
# receives one record), with one threshold.
# Target: the whole run under 1 s.
#
# The input is generated into a temporary folder (under $TMPDIR, default /tmp) and removed
# afterwards; the program writes its files and console there as well.
# Usage: bash bench/mpstats/organ_pipe.sh [runs]   (default 5 runs; min and median are printed)
set -euo pipefail
runs=${1:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target tavimoranthel >/dev/null
bin="$root/build-bench/bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/gs-bench-organ-pipe-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

awk 'BEGIN {
  srand(20260303)
  n = 1250000
  print "Samples in an organ-pipe order of their nodes"; print 4
  print "East"; print "North"; print "Elevation"; print "Grade"
  for (k = 0; k < n; k++) {
    v = k < n / 2 ? 2 * k + 1 : 2 * (n - k)
    printf "%.1f %.1f %.1f %.4f\n", (v - 1) % 500 + 0.5, int((v - 1) / 500) % 500 + 0.5, int((v - 1) / 250000) + 0.5, rand()
  }
}' > pipe.dat
cat > pipe.par <<PAR
START OF PARAMETERS:
pipe.dat
1 2 3 4
500 0.5 1.0
500 0.5 1.0
5 0.5 1.0
1
0.5
pipe.out
PAR

times=()
for ((r = 0; r < runs; r++)); do
  start=$(date +%s.%N)
  "$bin/tavimoranthel" pipe.par > console.txt
  end=$(date +%s.%N)
  times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
done
status=0
if [ "$(tail -1 console.txt)" != "Stop - Program terminated." ] || [ "$(wc -l < pipe.out)" -ne 84 ]; then
  echo "tavimoranthel did not finish its run"
  status=1
fi
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
min=$(echo "$sorted" | head -1)
median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
echo "tavimoranthel, 1,250,000 distinct nodes in an organ-pipe order: min ${min} s, median ${median} s over ${runs} runs (target: under 1 s)"
if ! awk -v t="$median" 'BEGIN { exit !(t < 1) }'; then
  echo "the organ-pipe run takes 1 s or more"
  status=1
fi
exit $status

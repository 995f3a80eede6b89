#!/usr/bin/env bash
# tralvine against the equivalent awk one-liner on 10,000,000 rows.
#
# The data (a column data file of six variables) is generated into a temporary folder and
# removed afterwards. Both codings take column C = 5 with T = 10 thresholds and write the same
# fixed-width rows (5 x F12.5, 10 x I2). Prints the times, the ratio, the peak memory of
# tralvine at 1,000,000 and at 10,000,000 rows, and checks that both wrote every row with the
# same indicators.
#
# Usage: bash bench/tralvine/run.sh [path-to-tralvine]   (default: build/bin/tralvine, built
#        with the release preset when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build/bin/tralvine}
if [ ! -x "$exe" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target tralvine >/dev/null)
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
rows=${ROWS:-10000000}
thresholds="0.25 0.5 0.75 1.0 1.5 2.0 3.0 4.0 6.0 8.0"

tmp=$(mktemp -d /tmp/gs-bench-tralvine-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

echo "generating $rows rows in $tmp ..."
awk -v rows="$rows" 'BEGIN {
  srand(20260101)
  print "Synthetic assays"; print 6
  print "East"; print "North"; print "Elevation"; print "Au"; print "Cu"; print "Rock"
  for (r = 0; r < rows; r++)
    printf "%.2f %.2f %.2f %.3f %.3f %d\n", 1000 + 500 * rand(), 2000 + 500 * rand(), \
      300 - 200 * rand(), 5 * rand() * rand(), 10 * rand() * rand(), 1 + int(4 * rand())
}' > data.dat
awk -v rows=1000000 'NR <= 8 + rows' data.dat > small.dat

answers() {  # data file, output file
  printf '%s\n5\n%s\n10\n' "$1" "$2"
  for t in $thresholds; do echo "$t"; done
}

# Seconds of a command's wall time and its peak resident memory (kB), from GNU time.
measure() {  # label, command...
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$tmp/time.$label" "$@"
}

answers small.dat small.out > answers.small
answers data.dat coded.out > answers.big
measure tralvine_small "$exe" < answers.small > /dev/null
measure tralvine "$exe" < answers.big > /dev/null

measure awk awk -v C=5 -v T="$thresholds" '
  BEGIN { nt = split(T, t, " ") }
  NR == 1 { print " Indicator Coded Data"; next }
  NR == 2 { n = $1; print " " C + nt; if (n == 0) for (k = 1; k <= nt; k++) print " Z " k; next }
  NR <= 2 + n { if (NR - 2 <= C) printf " %-40s\n", $1; if (NR == 2 + n) for (k = 1; k <= nt; k++) print " Z " k; next }
  { for (c = 1; c <= C; c++) printf "%12.5f", $c
    for (k = 1; k <= nt; k++) printf "%2d", (t[k] > $C)
    printf "\n" }' data.dat > awk.out

read -r t_tralvine m_tralvine < time.tralvine
read -r t_small m_small < time.tralvine_small
read -r t_awk m_awk < time.awk

lines_tralvine=$(wc -l < coded.out)
lines_awk=$(wc -l < awk.out)
expected=$((rows + 2 + 5 + 10))
status=0
if [ "$lines_tralvine" -ne "$expected" ] || [ "$lines_awk" -ne "$expected" ]; then
  echo "row counts differ: tralvine $lines_tralvine, awk $lines_awk, expected $expected lines"
  status=1
fi
# The indicators (after the five F12.5 fields) must agree row for row; the values themselves
# differ in their last digit now and then, tralvine holding them in single precision.
if ! cmp -s <(cut -c61- coded.out) <(cut -c61- awk.out); then
  echo "the indicators of tralvine and awk differ"
  status=1
fi

echo "rows:                     $rows (C = 5, T = 10)"
echo "tralvine:                 ${t_tralvine} s, peak memory ${m_tralvine} kB"
echo "tralvine on 1,000,000:    ${t_small} s, peak memory ${m_small} kB"
echo "awk ($(readlink -f "$(command -v awk)")): ${t_awk} s"
ratio=$(awk -v a="$t_awk" -v b="$t_tralvine" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
echo "speed-up over awk:        ${ratio}x (required: at least 10x)"
if ! awk -v r="$ratio" 'BEGIN { exit !(r >= 10) }'; then
  echo "tralvine is less than 10 times as fast as awk"
  status=1
fi
exit $status

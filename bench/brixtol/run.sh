#!/usr/bin/env bash
# brixtol on 1,000,000 rows, 5 variables and 10 classes, against reading the same data file
# twice through the shared reader (the two passes alone), in the same run. The targets: the whole
# brixtol run at most 3 times as long as the two reads, and brixtol's peak memory (maximum
# resident set size) at most 160 MB. The two run in turn REPEAT times (default 5); the ratio is
# taken run by run and printed as min/median, the median held to the target.
#
# The data is generated into a temporary folder and removed afterwards: drill-hole samples of
# 15 columns (hole, from, to, coordinates, rock code, density, recovery, six grades), the
# layout of the default parameter file, which transforms columns 13 to 15; here the five
# correlated lognormal grades of columns 10 to 14 are transformed. LAYOUT=narrow gives a file
# of the 3 coordinates and the 5 grades alone (8 columns), on which the reads are cheapest.
#
# Usage: bash bench/brixtol/run.sh        (builds the bench preset's brixtol and reader)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target brixtol brixtol_read_twice >/dev/null
exe="$root/build-bench/bin/brixtol"
reader="$root/build-bench/bin/brixtol_read_twice"
rows=${ROWS:-1000000}
layout=${LAYOUT:-samples}

tmp=$(mktemp -d /tmp/gs-bench-brixtol-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

echo "generating $rows rows ($layout layout) in $tmp ..."
awk -v rows="$rows" -v layout="$layout" 'BEGIN {
  srand(20260110)
  narrow = (layout == "narrow")
  print "Synthetic drill-hole samples"
  if (narrow) {
    print 8; print "East"; print "North"; print "Elevation"
  } else {
    print 15; print "Hole"; print "From"; print "To"; print "East"; print "North"; print "Elevation"
    print "Rock"; print "Density"; print "Recovery"
  }
  print "Au"; print "Ag"; print "Cu"; print "Pb"; print "Zn"
  if (!narrow) print "As"
  hole = 1; depth = 0
  for (r = 0; r < rows; r++) {
    if (depth >= 300) { hole++; depth = 0 }
    if (narrow) {
      line = sprintf("%.2f %.2f %.2f", 1000 + 500 * rand(), 2000 + 500 * rand(), 300 - 200 * rand())
    } else {
      line = sprintf("%d %.1f %.1f %.2f %.2f %.2f %d %.2f %.1f", hole, depth, depth + 1.5, \
                     1000 + 500 * rand(), 2000 + 500 * rand(), 300 - depth, 1 + int(4 * rand()), \
                     2.4 + 0.5 * rand(), 80 + 20 * rand())
      depth += 1.5
    }
    g = 0
    for (k = 0; k < 5; k++) {
      # correlated normal deviates (sums of uniforms), grades rounded to three decimals
      u = rand() + rand() + rand() + rand() - 2
      g = 0.7 * g + 0.7 * u * 1.7
      line = line sprintf(" %.3f", exp(0.8 * g))
    }
    if (!narrow) line = line sprintf(" %.1f", 50 * rand())
    print line
  }
}' > data.dat
echo "file: $(du -m data.dat | cut -f1) MB"
if [ "$layout" = narrow ]; then columns="4 5 6 7 8"; else columns="10 11 12 13 14"; fi

cat > brixtol.par <<PAR
                  Parameters for BRIXTOL
                  *********************

START OF PARAMETERS:
data.dat                 -file with data
5                        -  number of variables to transform
$columns           -  columns for variable transformation
-1.0e21   1.0e21         -  trimming limits
10                       - number of classes
brixtol.out              -file for output
brixtol.trn              -file for output transformation table
PAR

source "$root/bench/min_median.sh"

# Both measured alike: the wall time of the whole process.
repeat=${REPEAT:-5}
for ((k = 1; k <= repeat; k++)); do
  /usr/bin/time -f "%e" -o read.$k "$reader" data.dat > /dev/null
  rm -f brixtol.out brixtol.trn  # each run creates its files, as a first run does
  /usr/bin/time -f "%e %M" -o time.$k "$exe" brixtol.par > console.txt
  read -r t_read < read.$k
  read -r t_run kb_run < time.$k
  echo "run $k: data file read twice ${t_read} s, brixtol ${t_run} s, peak memory $((kb_run * 1024 / 1000000)) MB"
  echo "$t_read" >> read.times
  echo "$t_run" >> run.times
  echo "$kb_run" >> run.kb
  awk -v a="$t_run" -v b="$t_read" 'BEGIN { printf "%.4f\n", (b > 0 ? a / b : 0) }' >> ratios
done
kb=$(sort -g run.kb | tail -n 1)

status=0
lines=$(wc -l < brixtol.trn)
if [ "$lines" -ne $((5 * rows)) ]; then
  echo "the transformation table has $lines lines, expected $((5 * rows))"
  status=1
fi
tail -n 1 console.txt
echo "rows:                          $rows (5 variables, 10 classes, $layout layout)"
echo "data file read twice (shared): $(min_median 2 < read.times) s (min/median of $repeat)"
echo "brixtol, whole run:            $(min_median 2 < run.times) s (min/median of $repeat)"
ratios=$(min_median 2 < ratios)
echo "ratio:                         ${ratios} (min/median of $repeat; required: at most 3)"
echo "brixtol peak memory:           $((kb * 1024 / 1000000)) MB ($kb KiB maximum resident set size, largest of $repeat; required: at most 160 MB)"
if ! awk -v r="${ratios#*/}" 'BEGIN { exit !(r <= 3) }'; then
  echo "brixtol takes more than 3 times as long as reading its data file twice"
  status=1
fi
if [ $((kb * 1024)) -gt 160000000 ]; then
  echo "brixtol needs more than 160 MB"
  status=1
fi
exit $status

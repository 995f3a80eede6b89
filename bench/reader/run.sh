#!/usr/bin/env bash
# The shared free-form reader against NumPy's loadtxt and pandas' read_csv (C engine,
# whitespace-separated) on the same column data file of 1,000,000 records of 5 values (about
# 55 MB), all three reading into single precision. The targets: at most 0.4 times NumPy's
# time, and less than pandas' time.
#
# Each of the three runs REPEAT times (default 5), in turn; each time is the reading alone, as
# the reader measures it (the Python interpreter's start and imports left out). The ratios
# are taken run by run, and printed as min/median.
#
# NumPy and pandas are Debian's python3-numpy and python3-pandas, installed when missing.
# Usage: bash bench/reader/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
python=/usr/bin/python3
missing=()
$python -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
$python -c 'import pandas' 2>/dev/null || missing+=(python3-pandas)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing Debian's ${missing[*]}"
  apt-get install -y "${missing[@]}" >/dev/null
fi
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target bench_reader >/dev/null
repeat=${REPEAT:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/samples.dat"
$python - "$data" <<'PY'
import random, sys
random.seed(7)
with open(sys.argv[1], "w") as f:
    f.write("Benchmark samples\n5\nx\ny\nz\ngrade\nthickness\n")
    rows = []
    for k in range(1000000):
        rows.append("%12.3f %12.3f %9.3f %10.5f %8.4f\n" % (
            random.uniform(0, 200000), random.uniform(0, 300000), random.uniform(-500, 500),
            random.lognormvariate(0, 1.5), random.uniform(0, 30)))
        if len(rows) == 100000:
            f.write("".join(rows)); rows = []
    f.write("".join(rows))
PY
echo "file: $(du -m "$data" | cut -f1) MB"
cat > "$work/numpy_read.py" <<'PY'
import sys, time, numpy
t = time.perf_counter()
a = numpy.loadtxt(sys.argv[1], skiprows=7, dtype=numpy.float32)
assert a.shape == (1000000, 5)
print("%.4f" % (time.perf_counter() - t))
PY
cat > "$work/pandas_read.py" <<'PY'
import sys, time, pandas
t = time.perf_counter()
a = pandas.read_csv(sys.argv[1], skiprows=7, header=None, sep=r"\s+", engine="c", dtype="float32")
assert a.shape == (1000000, 5)
print("%.4f" % (time.perf_counter() - t))
PY
cat "$data" > /dev/null  # all three read from the page cache

: > "$work/times"
for ((k = 1; k <= repeat; k++)); do
  ours=$("$root/build-bench/bin/bench_reader" "$data" | awk '{print $(NF-1)}')
  numpy=$($python "$work/numpy_read.py" "$data")
  pandas=$($python "$work/pandas_read.py" "$data")
  echo "run $k: shared reader ${ours} s, numpy.loadtxt ${numpy} s, pandas.read_csv ${pandas} s"
  echo "$ours $numpy $pandas" >> "$work/times"
done

source "$root/bench/min_median.sh"
r_numpy=$(awk '{ printf "%.4f\n", $1 / $2 }' "$work/times" | min_median)
r_pandas=$(awk '{ printf "%.4f\n", $1 / $3 }' "$work/times" | min_median)
echo "shared reader / numpy.loadtxt:   ${r_numpy} (min/median of $repeat; required: at most 0.4)"
echo "shared reader / pandas.read_csv: ${r_pandas} (min/median of $repeat; required: below 1)"
status=0
median_numpy=${r_numpy#*/}
median_pandas=${r_pandas#*/}
if ! awk -v r="$median_numpy" 'BEGIN { exit !(r <= 0.4) }'; then
  echo "the shared reader takes more than 0.4 times as long as numpy.loadtxt"
  status=1
fi
if ! awk -v r="$median_pandas" 'BEGIN { exit !(r < 1) }'; then
  echo "the shared reader is not faster than pandas.read_csv"
  status=1
fi
exit $status

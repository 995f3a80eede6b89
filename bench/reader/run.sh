#!/usr/bin/env bash
# The shared free-form reader against NumPy's loadtxt on the same column data file of
# 1,000,000 records of 5 values (about 55 MB). The target: at most half NumPy's time.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
if ! /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo "installing Debian's python3-numpy"
  apt-get install -y python3-numpy >/dev/null
fi
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" --target bench_reader >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/samples.dat"
/usr/bin/python3 - "$data" <<'PY'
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
ours=$("$root/build-bench/bin/bench_reader" "$data")
echo "shared reader: $ours"
t_ours=$(echo "$ours" | awk '{print $(NF-1)}')
t_numpy=$(/usr/bin/python3 - "$data" <<'PY'
import sys, time, numpy
t = time.perf_counter()
a = numpy.loadtxt(sys.argv[1], skiprows=7, dtype=numpy.float32)
print("%.3f" % (time.perf_counter() - t))
PY
)
echo "numpy.loadtxt: $t_numpy s"
awk -v a="$t_ours" -v b="$t_numpy" 'BEGIN { r = a / b; printf "ratio (shared reader / numpy): %.3f -> %s\n", r, (r <= 0.5 ? "meets the target of 0.5" : "ABOVE the target of 0.5") }'

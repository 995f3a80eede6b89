#!/usr/bin/env bash
# Benchmark of qevra on a table of 10,000 pairs with np = 4999 polynomials: peak memory
# (maximum resident set size) and run time of one run. The table is generated into a temporary
# folder: a lognormal anamorphosis z = exp(0.5 y) over ascending scores y (a logistic stand-in
# for the normal quantiles of (j - 0.5)/n), written with F12.5, 1X, F12.5 like a transformation
# table.
#
# Usage: bash bench/qevra/run.sh [path-to-qevra]   (default: build/bin/qevra of the release preset)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
exe="${1:-$root/build/bin/qevra}"
if [ ! -x "$exe" ]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target qevra >/dev/null)
fi
work="$(mktemp -d /tmp/qevra-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
  n = 10000
  for (j = 1; j <= n; j++) {
    p = (j - 0.5) / n
    y = 0.5513 * log(p / (1 - p))
    printf "%12.5f %12.5f\n", exp(0.5 * y), y
  }
}' > "$work/bench.trn"
printf '%s\n' bench.trn 0.2 0.0001 4999 point.out qevra.dbg qevra.out > "$work/stdin"

cd "$work"
status=0
/usr/bin/time -f '%M %e' -o time.txt "$exe" < stdin > console.txt || status=$?
read -r kb seconds < time.txt
echo "qevra: 10000 pairs, np = 4999, exit status $status"
echo "  peak memory: $((kb / 1024)) MB ($kb kB maximum resident set size)"
echo "  run time:    $seconds s (wall clock)"
sed -n '/Number of Iterations/p;/Change of Support/p;/Point Variance/p' qevra.dbg
tail -n 1 console.txt
exit $status

#!/usr/bin/env bash
# Runs every benchmark of the suite, one after the other, and prints their figures.
# Each one also runs on its own: bench/<name>/run.sh, or build-bench/bin/<name>_bench.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)" >/dev/null || exit 1
status=0
for script in bench/*/run.sh; do
  echo "=== $script"
  bash "$script" || status=1
done
for exe in numeric_bench patternscaling_bench; do
  echo "=== build-bench/bin/$exe"
  "build-bench/bin/$exe" || status=1
done
exit $status

#!/usr/bin/env bash
# Benchmarks of runs 4.000 (straight string) and runs 5.000 (circle).
#
# 1. The shared scoring (this script): one realization at 1,000, 3,000 and 10,000 nodes, the
#    programs side by side with the per-node scoring (every class-A node scored on its own before
#    every switch, as the programs scored before; build-bench/bin/runs_bench per-node). Both score
#    on one thread; the figures are wall-clock seconds of whole runs. For each version and size it
#    prints min and median seconds of the runs of both, the ratio of the medians and the distinct
#    keys a scoring pass multiplies out, and compares the console, the output file and
#    "expruns.out" of both. Figures: at least 3 times as fast as the per-node scoring at 1,000
#    nodes, 10 times at 10,000. "debug.out" (one line a node after every switch: at 10,000 nodes
#    2.5 GB for runs and 7.5 GB for runs 5.000) is formatted and written as always, but into
#    /dev/null, so that the figures are those of the scoring and not of the disk; DEBUG_OUT=file
#    writes it into the folder instead.
# 2. Threads: bench/runs/threads.sh (batches of copies at once, a run on one processor).
# 3. "debug.out" on disk: bench/runs/debug_out.sh (against the build before the shared scoring,
#    and against dd writing as many bytes).
#
# Usage: bash bench/runs/run.sh
#   PARTS="scoring threads disk" (the parts to run), RUNS=5 (runs of each program and size),
#   BASE_RUNS=5 (runs of the per-node scoring: at 10,000 nodes one takes about 45 s for runs and
#   100 s for runs 5.000), SIZES="1000 3000 10000", VERSIONS="4 5"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup.sh"
parts=${PARTS:-"scoring threads disk"}
status=0

# The shared scoring against the per-node scoring (part 1).
scoring() {
  build_runs runs runs5 runs_bench
  local runs=${RUNS:-5}
  base_runs=${BASE_RUNS:-5}
  sizes=${SIZES:-"1000 3000 10000"}
  versions=${VERSIONS:-"4 5"}

  work="$(mktemp -d "${TMPDIR:-/tmp}/runs-bench-XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  cd "$work"

  # timed <count> <name> <command...>: wall seconds of each run into <name>.times; the files of the
  # last run are kept as <name>.console, <name>.out, <name>.expruns.
  timed() {
    local count=$1 name=$2
    shift 2
    : > "$name.times"
    for ((k = 0; k < count; k++)); do time_into "$name.times" "$@" > "$name.console"; done
    cp bench.out "$name.out"
    cp expruns.out "$name.expruns"
  }

  # min and median of a file of numbers
  summary() { min_median < "$1" | tr / ' '; }

  printf '%-6s %6s %19s %19s %9s %22s\n' version nodes "shared min/median" "per-node min/median" "speed-up" "keys a pass (most)"
  for v in $versions; do
    if [ "$v" = 4 ]; then program=runs; else program=runs5; fi
    for n in $sizes; do
      case_folder "$work/n$n" "$n" "$([ "${DEBUG_OUT:-}" = file ] && echo file || echo devnull)"
      cd "$work/n$n"
      timed "$runs" shared "$bin/$program" bench.par
      timed "$base_runs" each "$bin/runs_bench" per-node "$v" bench.par
      for part in console out expruns; do
        if ! cmp -s "shared.$part" "each.$part"; then
          echo "$program, $n nodes: the $part of the shared and of the per-node scoring differ"
          status=1
        fi
      done
      keys=$("$bin/runs_bench" keys "$v" bench.par 2>&1 >/dev/null | sed -E 's/.*distinct keys ([0-9.]+) \(most ([0-9]+)\).*/\1 (\2)/')
      read -r smin smed <<< "$(summary shared.times)"
      read -r emin emed <<< "$(summary each.times)"
      ratio=$(awk -v a="$emed" -v b="$smed" 'BEGIN { printf "%.1f", a / b }')
      printf '%-6s %6d %9s /%8s %9s /%8s %8sx %22s\n' "$program" "$n" "$smin" "$smed" "$emin" "$emed" "$ratio" "$keys"
      if [ "$n" = 1000 ] && ! awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }'; then
        echo "$program: less than 3 times as fast as the per-node scoring at 1,000 nodes"
        status=1
      fi
      if [ "$n" = 10000 ] && ! awk -v r="$ratio" 'BEGIN { exit !(r >= 10) }'; then
        echo "$program: less than 10 times as fast as the per-node scoring at 10,000 nodes"
        status=1
      fi
      rm -rf "$work/n$n"
      cd "$work"
    done
  done
}

if [[ " $parts " == *" scoring "* ]]; then scoring; fi

if [[ " $parts " == *" threads "* ]]; then
  echo "=== bench/runs/threads.sh"
  bash "$here/threads.sh" || status=1
fi
if [[ " $parts " == *" disk "* ]]; then
  echo "=== bench/runs/debug_out.sh"
  bash "$here/debug_out.sh" || status=1
fi
exit $status

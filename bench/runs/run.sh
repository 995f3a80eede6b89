#!/usr/bin/env bash
# Benchmark of runs 4.000 (straight string) and runs 5.000 (circle): one realization at 1,000,
# 3,000 and 10,000 nodes (maxl = 50, thr 0.5, debugging level 0), the programs with their shared
# scores side by side with the per-node scoring (every class-A node scored on its own before every
# switch, on one thread, as the programs scored before; build-bench/bin/runs_bench per-node). The
# programs share the scoring of a switch among up to six threads and write "debug.out" on one
# more; the figures are wall-clock seconds. For each version and
# size it prints min and median seconds of the runs of both, the ratio of the medians, the
# growth of the programs' median from 1,000 to 10,000 nodes, and the distinct keys a scoring pass
# multiplies out. The console, the output file and "expruns.out" of both forms are compared.
#
# The histogram is generated into a temporary folder: expected runs per node of at least each
# length for a two-facies sequence whose facies persist (0.5 * 0.9^(l-1) above the threshold,
# 0.5 * 0.85^(l-1) below it), 50 rows.
#
# "debug.out" holds one line a node after every switch: at 10,000 nodes 2.5 GB (runs) and 7.5 GB
# (runs 5.000) a realization. It is formatted and written as always, but into /dev/null (a link
# of that name in the folder), so that the figures are those of the programs and not of the disk.
# DEBUG_OUT=file writes it into the folder instead.
#
# Usage: bash bench/runs/run.sh
#   RUNS=5 (runs of each program and size), BASE_RUNS=5 (runs of the per-node scoring: at 10,000
#   nodes one takes about 45 s for runs and 100 s for runs 5.000), SIZES="1000 3000 10000",
#   VERSIONS="4 5"
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target runs runs5 runs_bench >/dev/null
bin="$root/build-bench/bin"
runs=${RUNS:-5}
base_runs=${BASE_RUNS:-5}
sizes=${SIZES:-"1000 3000 10000"}
versions=${VERSIONS:-"4 5"}

work="$(mktemp -d /tmp/runs-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ "${DEBUG_OUT:-}" != file ]; then ln -s /dev/null debug.out; fi

awk 'BEGIN {
  print "Histogram of runs for the benchmark"; print 3; print "length"; print "above"; print "below"
  for (l = 1; l <= 50; l++) printf "%d %.6f %.6f\n", l, 0.5 * 0.9 ^ (l - 1), 0.5 * 0.85 ^ (l - 1)
}' > bench.hist

parameters() {
  cat > bench.par <<PAR
START OF PARAMETERS:
0.5                                 - cdf threshold
bench.hist                          - histogram
1   2   3                           - columns
$1                                  - nodes
1.4   10.0                          - penalty
1                                   - realizations
69069                               - seed
bench.out                           - output
bench.dbg                           - debugging file
0                                   - debugging level
PAR
}

# timed <count> <name> <command...>: wall seconds of each run into <name>.times; the files of the
# last run are kept as <name>.console, <name>.out, <name>.expruns.
timed() {
  local count=$1 name=$2
  shift 2
  : > "$name.times"
  for ((k = 0; k < count; k++)); do
    local start=$EPOCHREALTIME
    "$@" > "$name.console"
    local end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }' >> "$name.times"
  done
  cp bench.out "$name.out"
  cp expruns.out "$name.expruns"
}

# min and median of a file of numbers
summary() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f", v[1], m }'; }

status=0
printf '%-6s %6s %19s %19s %9s %22s\n' version nodes "shared min/median" "per-node min/median" "speed-up" "keys a pass (most)"
for v in $versions; do
  if [ "$v" = 4 ]; then program=runs; else program=runs5; fi
  first="" last=""
  for n in $sizes; do
    parameters "$n"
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
    [ "$n" = 1000 ] && first=$smed
    [ "$n" = 10000 ] && last=$smed
    if [ "$n" = 1000 ] && ! awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }'; then
      echo "$program: less than 3 times as fast as the per-node scoring at 1,000 nodes"
      status=1
    fi
    if [ "$n" = 10000 ] && ! awk -v r="$ratio" 'BEGIN { exit !(r >= 10) }'; then
      echo "$program: less than 10 times as fast as the per-node scoring at 10,000 nodes"
      status=1
    fi
  done
  if [ -n "$first" ] && [ -n "$last" ]; then
    growth=$(awk -v a="$last" -v b="$first" 'BEGIN { printf "%.1f", a / b }')
    echo "$program: growth of the median from 1,000 to 10,000 nodes: ${growth}x (required: at most 30x)"
    if ! awk -v g="$growth" 'BEGIN { exit !(g <= 30) }'; then status=1; fi
  fi
done
exit $status

#!/usr/bin/env bash
# Starts COPIES runs of tavimoranthel at once, each in a folder of its own under WORK
# (WORK/copy1, WORK/copy2, ...: bench/mpstats/run.sh makes them, each with bench.par and a link
# to the one data file), and waits for all of them. The caller removes the files of a batch before
# the next, so that each run creates its files afresh, as a first run does. The environment is
# passed on as it is (OMP_NUM_THREADS, say).
# Exit status 1 when a run fails.
# Usage: bash bench/mpstats/batch.sh TAVIMORANTHEL WORK COPIES
set -uo pipefail
bin=$1
work=$2
copies=$3
pids=()
for ((c = 1; c <= copies; c++)); do
  (cd "$work/copy$c" && exec "$bin" bench.par > console.txt) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status

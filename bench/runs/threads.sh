#!/usr/bin/env bash
# runs 5.000 at 3,000 nodes where processors are scarce: the threads it starts, and what they
# cost a batch of copies and a run held to one processor. runs and runs 5.000 score on one thread;
# the only other thread of theirs writes "debug.out", and only where the process may run on two
# processors or more. OMP_NUM_THREADS, the budget of the suite's computing threads, changes
# nothing in them.
#
# 1. A batch: COPIES (24) copies started at once, each in a folder of its own ("debug.out" into
#    /dev/null; DEBUG_OUT=file writes it into the folder), by default and with OMP_NUM_THREADS=1,
#    in turn, ROUNDS times. Wall seconds of the whole batch (min/median) and the ratio pair by
#    pair. Figure: the default's median ratio at most 1.1.
# 2. One run under taskset -c 0 (one processor allowed), by default and with OMP_NUM_THREADS=1,
#    in turn, ROUNDS times. Figure: the median ratio at most 1.1.
# 3. The threads of a run: the most found in /proc/<pid>/task while it runs, under taskset -c 0
#    with OMP_NUM_THREADS=8, and unrestricted for comparison. Figure: under taskset -c 0 at most
#    2, the main thread and the console's (no "debug.out" writer).
#
# Usage: bash bench/runs/threads.sh   (COPIES=24, ROUNDS=5, NODES=3000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup.sh"
build_runs runs5
copies=${COPIES:-24}
rounds=${ROUNDS:-5}
nodes=${NODES:-3000}
debug=$([ "${DEBUG_OUT:-}" = file ] && echo file || echo devnull)

work="$(mktemp -d "${TMPDIR:-/tmp}/runs-threads-XXXXXX")"
trap 'rm -rf "$work"' EXIT
for ((c = 1; c <= copies; c++)); do case_folder "$work/copy$c" "$nodes" "$debug"; done
status=0

# batch: every copy started at once, then waited for.
batch() {
  local c
  for ((c = 1; c <= copies; c++)); do (cd "$work/copy$c" && exec "$bin/runs5" bench.par > /dev/null) & done
  wait
}

# one: a single run in the first copy's folder, under taskset -c 0.
one() { (cd "$work/copy1" && exec taskset -c 0 "$bin/runs5" bench.par > /dev/null); }

# paired <name> <function>: the function by default and with OMP_NUM_THREADS=1 in turn, ROUNDS
# times; prints min/median of both and of the ratio, and checks the ratio's median.
paired() {
  local name=$1 run=$2
  : > "$work/default.times"
  : > "$work/one.times"
  for ((r = 0; r < rounds; r++)); do
    time_into "$work/default.times" "$run"
    (export OMP_NUM_THREADS=1 && time_into "$work/one.times" "$run")
  done
  ratios "$work/default.times" "$work/one.times" > "$work/ratio"
  local ratio
  ratio=$(min_median 3 < "$work/ratio")
  printf '%-34s default %s s   OMP_NUM_THREADS=1 %s s   ratio %s\n' "$name" \
    "$(min_median < "$work/default.times")" "$(min_median < "$work/one.times")" "$ratio"
  if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 1.1) }'; then
    echo "$name: the default takes more than 1.1 times the run with OMP_NUM_THREADS=1"
    status=1
  fi
}

# most_threads <command...>: the most threads the command's process holds at once, looked at
# every millisecond or so while it runs.
most_threads() {
  "$@" > /dev/null &
  local pid=$! most=0 tasks
  while kill -0 "$pid" 2> /dev/null; do
    tasks=(/proc/"$pid"/task/*)
    if [ -e "${tasks[0]}" ] && [ "${#tasks[@]}" -gt "$most" ]; then most=${#tasks[@]}; fi
    sleep 0.001
  done
  wait "$pid" || true
  echo "$most"
}

paired "batch of $copies runs5 at $nodes nodes" batch
paired "runs5 at $nodes nodes, taskset -c 0" one

cd "$work/copy1"
alone=$(most_threads env OMP_NUM_THREADS=8 taskset -c 0 "$bin/runs5" bench.par)
free=$(most_threads env OMP_NUM_THREADS=8 "$bin/runs5" bench.par)
echo "threads of runs5 at $nodes nodes with OMP_NUM_THREADS=8: $alone under taskset -c 0, $free unrestricted"
if [ "$alone" -gt 2 ]; then
  echo "runs5 starts more than the console's thread under taskset -c 0"
  status=1
fi
exit $status

#!/usr/bin/env bash
# runs and runs 5.000 with "debug.out" written to a file on disk, as a real run writes it.
#
# 1. Against the build before the scoring was shared (BASE_REV, default c4a59fe): runs and
#    runs 5.000 at 1,000 and 3,000 nodes, this build and the baseline in turn, PAIRS times, each
#    in a folder of its own. Prints min/median seconds of both and of the ratio baseline/this,
#    taken pair by pair, and compares the console, the output file, "expruns.out" and
#    "debug.out" of the two byte for byte. Figures: the median ratio at least 3 at 1,000 nodes
#    and at least 6 at 3,000.
# 2. Against dd: runs at 10,000 nodes (2.4 GB of "debug.out") and dd writing as many bytes into
#    a file beside it (into the page cache, without a sync), in turn, PAIRS times. Prints
#    min/median of both and of the ratio runs/dd, pair by pair. Figure: the median ratio at
#    most 3.
# Before every timed run both files of the pair are removed, so that at most one run's bytes
# wait in the page cache to be written back.
#
# Usage: bash bench/runs/debug_out.sh
#   PAIRS=5; WORK=<a folder on disk> (default build-bench/; the runs take about 3 GB in a new
#   folder there, removed afterwards); BASE_BIN=<folder holding the baseline's runs and runs5> (default: built from git
#   revision BASE_REV into build-bench/base-<rev>); COMPARE="baseline dd"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/setup.sh"
build_runs runs runs5
pairs=${PAIRS:-5}
compare=${COMPARE:-"baseline dd"}
base_rev=${BASE_REV:-c4a59fe}

if [ -z "${BASE_BIN:-}" ] && [[ " $compare " == *" baseline "* ]]; then
  # The baseline's sources from git, built once (release, without tests).
  BASE_BIN="$runs_root/build-bench/base-$base_rev/build/bin"
  if [ ! -x "$BASE_BIN/runs" ] || [ ! -x "$BASE_BIN/runs5" ]; then
    src="$runs_root/build-bench/base-$base_rev"
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$runs_root" archive "$base_rev" | tar -x -C "$src"
    cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DGS_BUILD_TESTS=OFF > /dev/null
    cmake --build "$src/build" -j2 --target runs runs5 > /dev/null
  fi
fi

mkdir -p "${WORK:-$runs_root/build-bench}"
work=$(mktemp -d "${WORK:-$runs_root/build-bench}/runs-disk-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# pair_of_runs <a.times> <b.times> <command a> <command b>: the two in turn, PAIRS times, in the
# folders a and b, the files of both removed before each run.
pair_of_runs() {
  local a_times=$1 b_times=$2 a_cmd=$3 b_cmd=$4
  : > "$a_times"
  : > "$b_times"
  for ((r = 0; r < pairs; r++)); do
    rm -f "$work"/a/debug.out "$work"/b/debug.out "$work"/b/dd.out
    (cd "$work/a" && time_into "$a_times" bash -c "$a_cmd")
    rm -f "$work"/a/debug.out "$work"/b/debug.out "$work"/b/dd.out
    (cd "$work/b" && time_into "$b_times" bash -c "$b_cmd")
  done
}

if [[ " $compare " == *" baseline "* ]]; then
  printf '%-6s %6s %18s %20s %22s\n' program nodes "this min/median" "$base_rev min/median" "$base_rev/this min/median"
  for program in runs runs5; do
    for n in 1000 3000; do
      case_folder "$work/a" "$n" file
      case_folder "$work/b" "$n" file
      pair_of_runs "$work/this.times" "$work/base.times" \
        "exec '$bin/$program' bench.par > console" "exec '$BASE_BIN/$program' bench.par > console"
      # The last pair's files: the baseline's were written after this build's and kept.
      (cd "$work/a" && exec "$bin/$program" bench.par > console)
      for f in console bench.out expruns.out debug.out; do
        if ! cmp -s "$work/a/$f" "$work/b/$f"; then
          echo "$program, $n nodes: $f differs from that of $base_rev"
          status=1
        fi
      done
      ratios "$work/base.times" "$work/this.times" > "$work/ratio"
      ratio=$(min_median 2 < "$work/ratio")
      printf '%-6s %6d %18s %20s %22s\n' "$program" "$n" "$(min_median < "$work/this.times")" \
        "$(min_median < "$work/base.times")" "$ratio"
      least=$([ "$n" = 1000 ] && echo 3 || echo 6)
      if ! awk -v r="${ratio#*/}" -v least="$least" 'BEGIN { exit !(r >= least) }'; then
        echo "$program, $n nodes: less than $least times as fast as $base_rev"
        status=1
      fi
    done
  done
fi

if [[ " $compare " == *" dd "* ]]; then
  case_folder "$work/a" 10000 file
  case_folder "$work/b" 10000 file
  (cd "$work/a" && exec "$bin/runs" bench.par > /dev/null)
  bytes=$(stat -c %s "$work/a/debug.out")
  pair_of_runs "$work/runs.times" "$work/dd.times" "exec '$bin/runs' bench.par > /dev/null" \
    "exec dd if=/dev/zero of=dd.out bs=1M count=$bytes iflag=count_bytes status=none"
  ratios "$work/runs.times" "$work/dd.times" > "$work/ratio"
  ratio=$(min_median 2 < "$work/ratio")
  printf 'runs at 10000 nodes, %d bytes of debug.out: runs %s s, dd %s s, runs/dd %s\n' "$bytes" \
    "$(min_median < "$work/runs.times")" "$(min_median < "$work/dd.times")" "$ratio"
  if ! awk -v r="${ratio#*/}" 'BEGIN { exit !(r <= 3) }'; then
    echo "runs at 10000 nodes: more than 3 times as long as dd writing as many bytes"
    status=1
  fi
fi
exit $status

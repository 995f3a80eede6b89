# Sourced by the benchmark scripts of runs and runs 5.000: the build, the benchmark's histogram
# and parameter files, and the timing of whole processes.
#
# The histogram: expected runs per node of at least each length for a two-facies sequence whose
# facies persist (0.5 * 0.9^(l-1) above the threshold, 0.5 * 0.85^(l-1) below it), 50 rows. The
# parameters: one realization, maxl = 50, thr 0.5, debugging level 0.

# shellcheck source=../min_median.sh
source "$(dirname "${BASH_SOURCE[0]}")/../min_median.sh"

runs_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# build_runs <targets...>: the bench preset's build of the targets; sets $bin.
build_runs() {
  (cd "$runs_root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j2 --target "$@" >/dev/null)
  bin="$runs_root/build-bench/bin"
}

# case_folder <folder> <nodes> [debug.out: devnull|file]: a folder holding bench.hist and
# bench.par; with devnull (the default) "debug.out" is a link to /dev/null.
case_folder() {
  local dir=$1 nodes=$2 debug=${3:-devnull}
  mkdir -p "$dir"
  awk 'BEGIN {
    print "Histogram of runs for the benchmark"; print 3; print "length"; print "above"; print "below"
    for (l = 1; l <= 50; l++) printf "%d %.6f %.6f\n", l, 0.5 * 0.9 ^ (l - 1), 0.5 * 0.85 ^ (l - 1)
  }' > "$dir/bench.hist"
  cat > "$dir/bench.par" <<PAR
START OF PARAMETERS:
0.5                                 - cdf threshold
bench.hist                          - histogram
1   2   3                           - columns
$nodes                                  - nodes
1.4   10.0                          - penalty
1                                   - realizations
69069                               - seed
bench.out                           - output
bench.dbg                           - debugging file
0                                   - debugging level
PAR
  rm -f "$dir/debug.out"
  if [ "$debug" = devnull ]; then ln -s /dev/null "$dir/debug.out"; fi
}

# time_into <times> <command...>: runs the command and appends its wall seconds to the file
# <times>; the command's streams are the caller's.
time_into() {
  local times=$1
  shift
  local start=$EPOCHREALTIME status=0
  "$@" || status=$?
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }' >> "$times"
  return $status
}

# ratios <a.times> <b.times>: a/b line by line.
ratios() { paste "$1" "$2" | awk '{ printf "%.4f\n", $1 / $2 }'; }

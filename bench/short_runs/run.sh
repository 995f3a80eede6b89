#!/usr/bin/env bash
# Short runs: tralvine's shipped example run 500 times in a row, as a batch loop of small runs
# does, against the same loop with another build's tralvine (by default the build before the
# console's background writer, commit c4a59fe, built into a temporary folder). Each run writes
# its output file and its console into the folder, as a user's run does. The two loops run in
# turn REPEAT times (default 7); prints min/median seconds of each and of the ratio of each pair.
# Figure: the ratio's median at most 1.02.
#
# Usage: bash bench/short_runs/run.sh [baseline-bin-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/bench/min_median.sh"
repeat=${REPEAT:-7}
count=${COUNT:-500}
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target tralvine >/dev/null
exe="$root/build-bench/bin/tralvine"

work=$(mktemp -d "${TMPDIR:-/tmp}/gs-bench-short-XXXXXX")
trap 'git -C "$root" worktree remove --force "$work/base" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
if [ $# -ge 1 ]; then
  base="$(cd "$1" && pwd)/tralvine"
else
  echo "building tralvine of c4a59fe in $work/base ..."
  git -C "$root" worktree add --detach "$work/base" c4a59fe >/dev/null 2>&1
  cmake -S "$work/base" -B "$work/base/build" -DCMAKE_BUILD_TYPE=Release -DGS_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/base/build" -j2 --target tralvine >/dev/null
  base="$work/base/build/bin/tralvine"
fi

cp examples/tralvine/drillholes.dat examples/tralvine/stdin "$work/"
cd "$work"
loop() {  # tralvine executable: seconds for $count runs
  local start end
  start=$(date +%s.%N)
  for ((k = 0; k < count; k++)); do "$1" < stdin > console.txt; done
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
: > new.txt; : > old.txt; : > ratio.txt
loop "$exe" > /dev/null  # warm-up
loop "$base" > /dev/null
for ((r = 0; r < repeat; r++)); do
  t_new=$(loop "$exe")
  t_old=$(loop "$base")
  echo "$t_new" >> new.txt
  echo "$t_old" >> old.txt
  awk -v a="$t_new" -v b="$t_old" 'BEGIN { printf "%.4f\n", a / b }' >> ratio.txt
done
echo "tralvine example, $count runs in a row ($repeat pairs, min/median seconds)"
echo "  this build: $(min_median < new.txt) s"
echo "  baseline:   $(min_median < old.txt) s ($base)"
echo "  ratio:      $(min_median 3 < ratio.txt) (figure: median at most 1.02)"

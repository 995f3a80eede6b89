#!/usr/bin/env bash
# sornabeck's frequency file compared with itself: every row of the difference is -999.000.
# The frequency file expected from sornabeck comes from the independent model.
# Usage: against_itself.sh <e2e_runner> <bin-dir> <expected_frequencies>
set -euo pipefail
runner=$1 bindir=$2 model=$3
tmp=$(mktemp -d /tmp/gs-tolvex-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

case_dir=$tmp/against_itself
mkdir -p "$case_dir/out" "$case_dir/steps/1-sornabeck" "$case_dir/steps/2-tolvex"

step=$case_dir/steps/1-sornabeck
echo sornabeck > "$step/program"
for ((l = 1; l <= 1000; l++)); do printf '  Working on num : %d\n' "$l"; done > "$step/stdout"
"$model" single > "$case_dir/out/sornabeck.out"

step=$case_dir/steps/2-tolvex
printf 'sornabeck.out\nsornabeck.out\ndiff.out\n' > "$step/args"
{
  printf '  File Random Case = %-48s\n' sornabeck.out
  printf '  File Real Case = %-48s\n' sornabeck.out
  printf ' Output File = %-48s\n' diff.out
  printf '  Program terminated --------- \n'
} > "$step/stdout"
{
  printf ' Difference in frequency length\n  1\n  Difference in Frequency\n'
  for ((k = 0; k < 99000; k++)); do echo '-999.000'; done
} > "$case_dir/out/diff.out"

"$runner" "$bindir" tolvex "$case_dir"
echo "the difference of sornabeck's file with itself is -999.000 on all 99000 rows"

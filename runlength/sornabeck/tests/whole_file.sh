#!/usr/bin/env bash
# The whole frequency file and console of sornabeck against an independent model.
# Usage: whole_file.sh <e2e_runner> <bin-dir> <expected_frequencies>
set -euo pipefail
runner=$1 bindir=$2 model=$3
tmp=$(mktemp -d /tmp/gs-sornabeck-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# Build an end-to-end case: no input but an old frequency file, which the run replaces; the
# console's progress lines; the frequency file.
case_dir=$tmp/whole_file
mkdir -p "$case_dir/out" "$case_dir/in"
printf 'an old table\nthat the run replaces\n' > "$case_dir/in/sornabeck.out"
"$model" single > "$case_dir/out/sornabeck.out"
for ((l = 1; l <= 1000; l++)); do printf '  Working on num : %d\n' "$l"; done > "$case_dir/stdout"

# The model must show the single-precision arithmetic: its double-precision table differs
# in at least one printed value.
"$model" double > "$tmp/double.out"
differing=$(cmp -l "$case_dir/out/sornabeck.out" "$tmp/double.out" | wc -l || true)
if [ "$differing" -eq 0 ]; then
  echo "the single- and double-precision tables do not differ: the case would not tell them apart"
  exit 1
fi
lines=$(diff "$case_dir/out/sornabeck.out" "$tmp/double.out" | grep -c '^<' || true)
echo "rows where single and double precision print differently: $lines"

"$runner" "$bindir" sornabeck "$case_dir"
echo "sornabeck.out and console match the independent model"

#!/usr/bin/env bash
# Builds every program and runs each built program on its example under examples/<program>/.
# An example folder holds the inputs, and optionally `args` (command-line arguments, one per
# line), `stdin` (the answers to a console dialogue) and `prepare` (a bash script that writes
# inputs too large to ship). Each run happens in a copy of the
# folder under build/examples/<program>/, so the shipped examples stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs"
status=0
for dir in examples/*/; do
  program=$(basename "$dir")
  exe="$PWD/build/bin/$program"
  [ -x "$exe" ] || { echo "--- $program: not built, skipped"; continue; }
  work="build/examples/$program"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R "$dir". "$work"/
  if [ -f "$work/prepare" ]; then
    (cd "$work" && bash prepare)
  fi
  args=()
  [ -f "$work/args" ] && mapfile -t args < "$work/args"
  input=/dev/null
  [ -f "$work/stdin" ] && input="$PWD/$work/stdin"
  echo "=== $program ${args[*]:-} (in $work)"
  if (cd "$work" && "$exe" "${args[@]}" < "$input"); then
    echo "--- $program: done, outputs in $work"
  else
    echo "--- $program: FAILED"
    status=1
  fi
done
exit $status

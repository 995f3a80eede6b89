#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (built by the clang-sanitize preset), each for a given
# time, several at a time.
#
#   bash scripts/fuzz.sh [-j jobs] [--no-build] <seconds> [target...]
#
# Targets are named as in fuzz/ (freeform, columnfile, filenames, format, and one per program:
# runs, runs5, ..., gavrinto2); without names, every target runs. Each target starts from a seed
# corpus made from examples/ and from the end-to-end cases' inputs, and keeps what it finds in
# build-clang/fuzz/corpus/<target> for the next run. A crash, a sanitizer report, a leak, a hang
# (an input running longer than FUZZ_TIMEOUT seconds, 10 by default) or memory beyond
# FUZZ_RSS_MB (2048) fails the target: the input that did it is saved in
# build-clang/fuzz/artifacts/ and the end of the target's log is printed. The exit status is 1
# when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 2)
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: $0 [-j jobs] [--no-build] <seconds> [target...]" >&2; exit 2; }
seconds=$1
shift
timeout_s=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-2048}

# Absolute paths: a program target's run changes the working folder while it runs, and an input
# that fails is saved at that moment.
bin=$root/build-clang/fuzz
if [ "$build" = 1 ]; then
  cmake --preset clang-sanitize >/dev/null
  cmake --build --preset clang-sanitize -j "$jobs" >/dev/null
fi
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for exe in "$bin"/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && targets+=("${exe##*/fuzz_}")
  done
fi

work=$bin/work
mkdir -p "$work" "$bin/artifacts" "$bin/logs"

# Seeds: a program target makes its own from its example and end-to-end cases; the readers take
# every example file and case input, the clean-ups the lines of the parameter files.
seed() {
  local target=$1 dir=$work/seeds-$1
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$target" in
    freeform|columnfile)
      find examples -type f ! -name prepare -size -64k | while read -r f; do cp "$f" "$dir/$(echo "$f" | tr / _)"; done
      find . -path ./build\* -prune -o -path '*/tests/e2e/*/in/*' -type f -size -64k -print |
        head -400 | while read -r f; do cp "$f" "$dir/$(echo "$f" | tr / _)"; done ;;
    filenames)
      n=0
      cat examples/*/*.par | while IFS= read -r line; do n=$((n + 1)); printf '\x50\x01%s' "$line" > "$dir/line-$n"; done ;;
    format)
      printf '\x9a\x99\x99\x99\x99\x99\xb9\x3f\x39\x30\x00\x00\x00\x00\x00\x00\x0a\x04\x00' > "$dir/tenth" ;;
    *)
      GS_FUZZ_SEEDS="$root:$dir" "$bin/fuzz_$target" >/dev/null ;;
  esac
}

run_target() {
  local target=$1 corpus=$work/corpus-$1 log=$bin/logs/$1.log
  mkdir -p "$corpus"
  seed "$target"
  local start=$SECONDS status=0
  # The targets' temporary files go to a folder of the run, removed afterwards: libFuzzer ends a
  # process without running its exit handlers.
  local tmp=$work/tmp-$target
  rm -rf "$tmp"
  mkdir -p "$tmp"
  TMPDIR=$tmp ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout_s" -rss_limit_mb="$rss_mb" \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$bin/artifacts/$target-" \
    "$corpus" "$work/seeds-$target" >"$log" 2>&1 || status=$?
  rm -rf "$tmp"
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  if [ "$status" = 0 ]; then
    echo "$target" >>"$work/passed"
    echo "fuzz $target: ok, $runs runs in $((SECONDS - start)) s"
  else
    echo "$target" >>"$work/failed"
    echo "fuzz $target: FAILED (status $status) after $((SECONDS - start)) s; log $log"
    grep -E 'ERROR|runtime error|check failed|Test unit written|SUMMARY|exit status|exception' "$log" | head -20
    return 1
  fi
}

export -f seed run_target
export bin work root seconds timeout_s rss_mb
rm -f "$work/passed" "$work/failed"
touch "$work/passed" "$work/failed"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' || true
passed=$(wc -l <"$work/passed")
failed=$(wc -l <"$work/failed")
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" = "${#targets[@]}" ]

#!/usr/bin/env bash
# Builds the suite and runs every test three times: in the release build, in a gcc build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and in a clang build with those and clang's
# stricter checks (unsigned wrap-around, lossy implicit conversions, pointer overflow). The
# end-to-end cases of the release build run a second time with OMP_NUM_THREADS=8, so that the
# threads a user may ask for are shown to change no byte. A ThreadSanitizer build runs the tests
# of the code that starts threads (the console, the sort, runs and runs5, tavimoranthel), with
# OMP_NUM_THREADS=8. The clang build also holds the libFuzzer targets of fuzz/: each then runs
# for a short smoke time (FUZZ_SMOKE_SECONDS, 5 by default; 0 skips them) and any crash,
# sanitizer report, leak or hang fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# clang with its sanitizer and libFuzzer run-time libraries (Debian: clang, libclang-rt-14-dev).
if ! command -v clang++ >/dev/null ||
   [ ! -e "$(clang++ --print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer-x86_64.a" ]; then
  echo "=== installing clang and its run-time libraries ==="
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
  else
    echo "clang++ with libclang-rt-14-dev is needed (apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
  fi
fi

for preset in release sanitize clang-sanitize tsan; do
  echo "=== $preset build (at $SECONDS s) ==="
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = release ]; then
    echo "=== release end-to-end cases with OMP_NUM_THREADS=8 (at $SECONDS s) ==="
    OMP_NUM_THREADS=8 ctest --preset release -j "$jobs" -R '^e2e[.]'
  fi
done

smoke=${FUZZ_SMOKE_SECONDS:-5}
if [ "$smoke" != 0 ]; then
  echo "=== fuzz targets, $smoke s each (at $SECONDS s) ==="
  bash scripts/fuzz.sh --no-build -j "$jobs" "$smoke"
fi
echo "=== done in $SECONDS s ==="

#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each one for a few seconds from its seed corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [seconds per target, default 5]
set -euo pipefail

seconds=${1:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang is not installed: the fuzz targets are not built" >&2
  exit 0
fi

export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEK_FUZZ=ON -DVEK_SANITIZE=ON
cmake --build "$build" --parallel "${VEK_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  # New inputs go to a scratch folder: the committed seeds stay as they are.
  scratch=$(mktemp -d)
  echo "== fuzz_$name ($seconds s)"
  (cd "$scratch" && "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
    "$scratch" "$corpus")
  rm -rf "$scratch"
done

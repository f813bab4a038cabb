#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ (the preset fuzz) and runs each one for a few seconds from its seed corpus in fuzz/corpus/, as many side by
# side as the machine has cores (VEK_JOBS to choose another number).
#
#   scripts/fuzz.sh [seconds per target, default 5]
set -euo pipefail

seconds=${1:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
jobs=${VEK_JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang is not installed: the fuzz targets are not built" >&2
  exit 0
fi

# The preset fuzz (CMakePresets.json): clang, the sanitizers, and warnings failing this build as they
# fail the GCC build of the test suite (clang sees some that GCC does not).
(cd "$root" && cmake --preset fuzz && cmake --build --preset fuzz --parallel "$jobs")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One target's run: new inputs go to a scratch folder, so the committed seeds stay as they are; the
# output goes to the target's log, shown when all have ended.
fuzz_one() {
  local name=$1 corpus=$2 scratch rc=0
  scratch=$(mktemp -d)
  (cd "$scratch" && "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
    "$scratch" "$corpus") >"$logs/$name.log" 2>&1 || rc=$?
  rm -rf "$scratch"
  echo "$rc" >"$logs/$name.rc"
}

names=()
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  echo "== fuzz_$name ($seconds s)"
  fuzz_one "$name" "$corpus" &
done
wait

failed=()
for name in "${names[@]}"; do
  rc=$(cat "$logs/$name.rc")
  if [ "$rc" -ne 0 ]; then
    echo "== fuzz_$name failed (exit $rc):"
    cat "$logs/$name.log"
    failed+=("$name")
  else
    echo "== fuzz_$name: $(grep -m1 -E '^(Done|stat::number_of_executed_units)' "$logs/$name.log" || echo passed)"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Rewrites the golden files of the tests (the submission files and the checks' report under
# tests/fixtures/) from what the current code makes, runs the same tests again against them, and
# shows which files changed: a deliberate change of the bytes is then reviewed with `git diff`.
#
#   scripts/renew-golden.sh [build folder, default build-ci]
#
# The test programs are those whose tests compare with a golden file (`golden::confronta`, in
# tests/common/Golden.h); run with VEK_RENEW_GOLDEN=1, each comparison writes the bytes it got.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build-ci}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cd "$root"

mapfile -t programs < <(grep -rl --include='*.cpp' --include='*.h' -e 'golden::confronta' tests |
  cut -d/ -f2 | grep -v '^common$' | sort -u | sed 's/$/_tests/')
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no test compares with a golden file" >&2
  exit 1
fi

cmake --build "$build" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for p in "${programs[@]}"; do
  echo "== $p: the golden files written from the code"
  VEK_RENEW_GOLDEN=1 "$build/bin/$p" --gtest_brief=1
done
for p in "${programs[@]}"; do
  echo "== $p: again, against the files written"
  "$build/bin/$p" --gtest_brief=1
done

echo "== golden files changed (review them with: git diff -- tests/fixtures)"
git status --short -- tests/fixtures

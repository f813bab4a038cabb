#!/usr/bin/env bash
# Rewrites the golden files of the tests (the submission files and the checks' report under
# tests/fixtures/, and the fuzz seeds that are copies of them) from what the current code makes, runs
# the same tests again against them, and shows which files changed: a deliberate change of the bytes
# is then reviewed with `git diff`.
#
#   scripts/renew-golden.sh [build folder, default build-ci]
#
# The test programs are those whose tests compare with a golden file (`golden::confronta`, in
# tests/common/Golden.h); run with VEK_RENEW_GOLDEN=1, each comparison writes the bytes it got. Some
# tests read a golden file that another test writes (the import of the writer's file): while the
# files are being renewed such a test may fail on the old bytes, so the programs are run again until
# no golden file changes any more; only the last run, against the files written, decides the exit
# status (0: every test passes).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build-ci}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cd "$root"

mapfile -t programs < <(grep -rl --include='*.cpp' --include='*.h' -e 'golden::confronta' -e 'confrontaGolden' tests |
  cut -d/ -f2 | grep -v '^common$' | sort -u | sed 's/$/_tests/')
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no test compares with a golden file" >&2
  exit 1
fi

cmake --build "$build" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The golden files and the seeds copied from them, as one fingerprint of their bytes.
golden_dirs=(tests/fixtures fuzz/corpus)
fingerprint() {
  find "${golden_dirs[@]}" -type f -print0 | sort -z | xargs -0 sha256sum | sha256sum
}

before=$(fingerprint)
for pass in 1 2 3; do
  for p in "${programs[@]}"; do
    echo "== $p: the golden files written from the code (pass $pass)"
    # a test that reads a golden file written later in this pass fails now, and passes the next time
    VEK_RENEW_GOLDEN=1 "$build/bin/$p" --gtest_brief=1 || echo "== $p: failures while renewing, run again"
  done
  after=$(fingerprint)
  if [ "$after" = "$before" ]; then
    break
  fi
  before=$after
done

status=0
for p in "${programs[@]}"; do
  echo "== $p: again, against the files written"
  "$build/bin/$p" --gtest_brief=1 || status=1
done

echo "== golden files changed (review them with: git diff -- ${golden_dirs[*]})"
git status --short -- "${golden_dirs[@]}"
if [ "$status" -ne 0 ]; then
  echo "== some tests fail against the renewed golden files: the change is not only in their bytes" >&2
fi
exit "$status"

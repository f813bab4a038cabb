#!/usr/bin/env bash
# Runs the walk through a whole declaration (e2e_tests) on a virtual X display, as a user sees it:
# every window it passes is saved as a picture, each print is kept and every page rendered to
# PNG, all in one folder to be looked at.
#
#   scripts/e2e-shots.sh [build folder] [output folder] [test program arguments...]
#
# The build folder defaults to build-ci (scripts/setup.sh test), the output folder to
# <build folder>/e2e-shots. VEK_SCHERMO sets the virtual screen (default 1280x1024x24).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-ci}" && pwd)
out=${2:-$build/e2e-shots}

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
export VEK_SHOTS="$out"
export VEK_QPA_PLATFORM=xcb
# Leak detection stays on; on a real display Qt talks to D-Bus, whose library keeps one buffer to the
# end: that one is suppressed, with its reason, in lsan-xcb.supp (its path quoted: the checkout's path
# may hold a space or a colon, which would cut the sanitizer's options).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=\"$root/scripts/lsan-xcb.supp\""
# A window manager (openbox) places, activates and stacks the windows as a desktop does; the tests
# that need the real display (real mouse and keyboard through xdotool, the screen's own pixels) run
# only here and are skipped offscreen. Extra arguments go to the test program (e.g. --gtest_filter).
# The window manager runs under a watch (scripts/wm-watch.sh) that keeps its messages in
# <output folder>/openbox.log and starts it again, saying so, when it has gone; the tests read the
# watch's state (VEK_WM_STATO) before each key and wait for a window manager that answers.
export VEK_WM_LOG="$out/openbox.log"
export VEK_WM_STATO="$out/openbox.state"
xvfb-run -a -s "-screen 0 ${VEK_SCHERMO:-1280x1024x24}" bash -c '
  "$0" "$VEK_WM_LOG" "$VEK_WM_STATO" &
  watch=$!
  for _ in $(seq 200); do
    grep -qs " up$" "$VEK_WM_STATO" && break
    kill -0 "$watch" 2>/dev/null || break
    sleep 0.1
  done
  rc=0
  "$@" || rc=$?
  kill "$watch" 2>/dev/null || true
  wait "$watch" 2>/dev/null || true
  exit "$rc"' "$root/scripts/wm-watch.sh" "$build/bin/e2e_tests" --gtest_color=no "${@:3}"
for pdf in "$out"/*.pdf; do
  [ -e "$pdf" ] || continue
  pdftoppm -png -r 70 "$pdf" "${pdf%.pdf}"
done
echo "Pictures in $out"

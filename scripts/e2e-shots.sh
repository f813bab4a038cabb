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
xvfb-run -a -s "-screen 0 ${VEK_SCHERMO:-1280x1024x24}" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  wm_up=0
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { wm_up=1; break; }
    sleep 0.1
  done
  # without a window manager no window becomes active and every test fails at its start: say why
  [ "$wm_up" = 1 ] || echo "e2e-shots: openbox did not answer on $DISPLAY within 10 s (still running: $(kill -0 "$wm" 2>/dev/null && echo yes || echo no))" >&2
  rc=0
  "$@" || rc=$?
  kill "$wm" 2>/dev/null || true
  exit "$rc"' e2e "$build/bin/e2e_tests" --gtest_color=no "${@:3}"
for pdf in "$out"/*.pdf; do
  [ -e "$pdf" ] || continue
  pdftoppm -png -r 70 "$pdf" "${pdf%.pdf}"
done
echo "Pictures in $out"

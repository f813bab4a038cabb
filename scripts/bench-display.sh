#!/usr/bin/env bash
# Runs a benchmark program that measures windows on a real display (bench/MenuBench.cpp) on a virtual X
# display with a window manager, as scripts/e2e-shots.sh runs the display tests.
#
#   scripts/bench-display.sh <benchmark program> [its arguments...]
#   e.g. scripts/bench-display.sh build-bench/bench/menu_bench --benchmark_out=menu.json
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 <benchmark program> [arguments...]" >&2; exit 2; }
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  rc=0
  "$@" || rc=$?
  kill "$wm" 2>/dev/null || true
  exit "$rc"' bench "$@"

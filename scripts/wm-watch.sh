#!/usr/bin/env bash
# Keeps a window manager (openbox) running on $DISPLAY for the walks on a virtual display
# (scripts/e2e-shots.sh): its messages go to <log>, and when it has gone it is started again and
# that is said, in the log and on standard error. <state> holds one line that the display tests read
# before each key (tests/e2e/Percorso.cpp): "<start> <pid> up" once the window manager of that start
# answers on the display, "<start> <pid> starting" before. Stops, with the window manager, on TERM.
#
#   wm-watch.sh <log> <state>
set -uo pipefail

log=$1
state=$2
wm=
stopping=0
stop() {
  stopping=1
  [ -z "$wm" ] || kill "$wm" 2>/dev/null
}
trap stop TERM INT

# The state is replaced in one step, so that a reader never sees half a line.
say_state() {
  printf '%s\n' "$*" >"$state.new" && mv -f "$state.new" "$state"
}
# Whether a window manager answers: the root window names its check window, and that window names
# itself (a window manager that was killed leaves the root's property naming a window that is gone,
# or whose number another program's window has taken since).
wm_answers() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id\$"
}

start=0
while [ "$stopping" = 0 ]; do
  start=$((start + 1))
  if [ "$start" -gt 20 ]; then
    echo "wm-watch: openbox on $DISPLAY has gone $((start - 1)) times; not starting it again" | tee -a "$log" >&2
    exit 1
  fi
  echo "--- wm-watch: start $start of openbox on $DISPLAY at $(date +%T)" >>"$log"
  openbox >>"$log" 2>&1 &
  wm=$!
  say_state "$start $wm starting"
  # up to 20 s for it to answer: a loaded machine is slow to start it
  up=0
  for _ in $(seq 200); do
    kill -0 "$wm" 2>/dev/null || break
    wm_answers && { up=1; break; }
    sleep 0.1
  done
  if [ "$up" = 1 ]; then
    say_state "$start $wm up"
    [ "$start" = 1 ] || echo "wm-watch: openbox on $DISPLAY started again (start $start)" | tee -a "$log" >&2
  elif kill -0 "$wm" 2>/dev/null; then
    # without a window manager no window becomes active and every test fails at its start: say why
    echo "wm-watch: openbox did not answer on $DISPLAY within 20 s (still running; log: $log)" | tee -a "$log" >&2
  fi
  wait "$wm"
  status=$?
  # a TERM to this script interrupts the wait: the window manager is stopped and waited for
  if [ "$stopping" = 1 ]; then
    wait "$wm" 2>/dev/null
    break
  fi
  echo "wm-watch: openbox on $DISPLAY has gone (exit status $status, $(date +%T)); starting it again (log: $log)" |
    tee -a "$log" >&2
  sleep 0.2
done

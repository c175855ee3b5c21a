#!/usr/bin/env bash
# A pass in which nothing changed decodes no picture and rebuilds no shape.
#
#   bench/idle/still_passes.sh [SECONDS]      (default 30 s, about 300 passes)
#
# In a private X session (Xvfb + openbox), without input, for each state of
# the balloon (hidden, then shown by one F12):
#   - counts, with user-space probes on her running binary (perf probe, as
#     root), the calls of the main loop's pass, of the picture decoder
#     (DecodeBmp) and of the window shape rebuild (WindowShape::Update) over
#     SECONDS of idling, after her state has settled;
#   - runs her twice with MASCOT_REPORT_MASK_REBUILDS=1, once ending her from
#     her menu at once and once after SECONDS of idling, and compares the
#     "mask rebuilds: N" that the toolkit prints at exit.
# Both ways should show the idle passes adding nothing but passes.
#
# MASCOT_BUILD_DIR names the build folder to use (see measure-lib.sh).
set -u
source "$(dirname "$0")/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo

seconds=${1:-30}
gui_make_data "$GUI_SESSION_DIR/Data"
export MASCOT_REPORT_MASK_REBUILDS=1

# A run: STATE (hidden or shown) and how long to idle before ending her.
# Prints the probes' counts over the idle time (when IDLE > 0) and sets
# REPORTED to the toolkit's count at exit.
run_her() {
  local state=$1 idle=$2 counts
  measure_start_her "$GUI_SESSION_DIR/Data"
  if [ "$state" = shown ]; then
    xdotool key F12
    gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
  fi
  sleep 1
  if ((idle > 0)); then
    counts=$GUI_SESSION_DIR/calls.$state
    if measure_probe_start "$MASCOT_DIR/mascot" "$MASCOT_PID" "$counts"; then
      sleep "$idle"
      echo "balloon $state, $idle s idle: $(measure_probe_counts "$counts")"
      measure_probe_stop
    else
      sleep "$idle"
    fi
  fi
  if [ "$state" = shown ]; then
    xdotool key F12
    gui_wait_until 2000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"
    sleep 0.3
  fi
  measure_quit
  REPORTED=$(sed -n 's/^mask rebuilds: //p' "$MASCOT_DIR/stderr")
}

for state in hidden shown; do
  run_her "$state" 0
  at_once=$REPORTED
  run_her "$state" "$seconds"
  echo "balloon $state: mask rebuilds at exit $at_once when ended at once, $REPORTED after $seconds s more of idling"
done

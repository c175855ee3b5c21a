#!/usr/bin/env bash
# What a large picture costs her in memory: her peak and resident memory
# (VmHWM, VmRSS) once up with the test pictures, and again with a SIDE x SIDE
# 24-bit T_1.bmp and T_2.bmp, each run in a private X session (Xvfb + openbox).
# The decoded picture (SIDE x SIDE x 4 bytes) is the floor: she must hold it
# once; every further copy adds as much again. SIDE is 1600 by default, the
# largest square under the 8 MB she reads of a picture file.
#
#   bench/idle/big_picture.sh [SIDE]
#
# MASCOT_BUILD_DIR names the build folder to use (see measure-lib.sh).
set -u
source "$(dirname "$0")/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo
side=${1:-1600}

# peak_with DATA_DIR: her VmHWM two seconds after her window appeared.
peak_with() {
  gui_start_mascot "$1"
  gui_wait_window "$MASCOT_PID" Form1 >/dev/null || gui_fail "her window did not appear"
  sleep 2
  echo "$(measure_status "$MASCOT_PID" VmHWM) $(measure_status "$MASCOT_PID" VmRSS)"
  kill "$MASCOT_PID"
  wait "$MASCOT_PID" 2>/dev/null
  gui_started_pids=("${gui_started_pids[@]/$MASCOT_PID/}")
}

gui_make_data "$GUI_SESSION_DIR/small"
read -r small small_rss < <(peak_with "$GUI_SESSION_DIR/small")
gui_make_data "$GUI_SESSION_DIR/large"
convert -size "${side}x${side}" gradient:red-blue -type TrueColor "bmp3:$GUI_SESSION_DIR/large/T_1.bmp"
cp "$GUI_SESSION_DIR/large/T_1.bmp" "$GUI_SESSION_DIR/large/T_2.bmp"
read -r large large_rss < <(peak_with "$GUI_SESSION_DIR/large")
printf 'with the test pictures: VmHWM %s kB, VmRSS %s kB\n' "$small" "$small_rss"
printf "with ${side} x ${side} pictures: VmHWM %s kB (%s MB more), VmRSS %s kB (%s MB more)\n" \
  "$large" "$(((large - small) / 1024))" "$large_rss" "$(((large_rss - small_rss) / 1024))"

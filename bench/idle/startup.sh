#!/usr/bin/env bash
# How long she takes to appear, and how much memory she holds once up.
#
#   bench/idle/startup.sh [RUNS]        (default 11 runs)
#
# Each run, in a private X session (Xvfb + openbox), starts her afresh from a
# folder of her own with a test Data folder, through first_frame_probe: the
# time from just before exec until her window maps, and until its first frame
# shows on the screen (200 pixels of her balloon or of a test picture in her
# window's area, read from the screen every millisecond). Two seconds later it
# reads her resident memory (VmRSS) and its peak (VmHWM). Prints every run and
# the medians.
#
# MASCOT_BUILD_DIR names the build folder to use (see measure-lib.sh).
set -u
source "$(dirname "$0")/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo

runs=${1:-11}
gui_make_data "$GUI_SESSION_DIR/Data"
colours=$GUI_BALLOON_FILL,$GUI_SHOWN_PICTURE,$GUI_HIDDEN_PICTURE
mapped=() frames=() rss=() hwm=()
for ((run = 1; run <= runs; run++)); do
  dir=$(mktemp -d "$GUI_SESSION_DIR/run.XXXXXX")
  cp "$MASCOT_PROGRAM" "$dir/mascot"
  cp -r "$GUI_SESSION_DIR/Data" "$dir/Data"
  # Into a file: she inherits the probe's output, so a pipe would stay open.
  (cd "$dir" && "$MEASURE_TOOLS/first_frame_probe" "$colours" 200 ./mascot >"$dir/probe" 2>"$dir/stderr" </dev/null)
  line=$(cat "$dir/probe")
  pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
  [ -n "$pid" ] && gui_started_pids+=("$pid")
  [[ $line == *frame_ms=[0-9]* ]] || gui_fail "run $run: her first frame did not show ($line)"
  sleep 2
  mapped+=("$(sed -n 's/.*mapped_ms=\([0-9.]*\).*/\1/p' <<<"$line")")
  frames+=("$(sed -n 's/.*frame_ms=\([0-9.]*\).*/\1/p' <<<"$line")")
  rss+=("$(measure_status "$pid" VmRSS)")
  hwm+=("$(measure_status "$pid" VmHWM)")
  printf 'run %2d: mapped %7s ms, first frame %7s ms, VmRSS %s kB, VmHWM %s kB\n' \
    "$run" "${mapped[-1]}" "${frames[-1]}" "${rss[-1]}" "${hwm[-1]}"
  # She is not our child (the probe started her), so she is not waited for
  # here: wait until she is gone or only a zombie is left.
  kill "$pid"
  gui_wait_until 5000 eval '! grep -qv "^[^)]*) Z" /proc/$pid/stat 2>/dev/null'
  gui_started_pids=("${gui_started_pids[@]/$pid/}")
done
printf 'median of %d: mapped %s ms, first frame %s ms, VmRSS %s kB, VmHWM %s kB\n' "$runs" \
  "$(measure_median "${mapped[@]}")" "$(measure_median "${frames[@]}")" \
  "$(measure_median "${rss[@]}")" "$(measure_median "${hwm[@]}")"

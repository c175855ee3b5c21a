#!/usr/bin/env bash
# While a native Wayland client is up (weston-simple-shm), mascot --toggle
# shows and hides her balloon, and once shown Up, Down and Enter act on it: the
# marker moves, Enter starts the marked entry and hides the balloon.
source "$GUI_LIB"
source "$WAYLAND_LIB"
gui_require convert xdotool xwininfo weston-simple-shm

export HOME="$GUI_SESSION_DIR/home"
mkdir -p "$HOME"
started="$GUI_SESSION_DIR/started"
program="$GUI_SESSION_DIR/record.sh"
printf '#!/bin/sh\necho started >>"%s"\n' "$started" >"$program"
chmod +x "$program"
gui_make_data "$GUI_SESSION_DIR/Data"
list="$GUI_SESSION_DIR/Data/Data00.ini"
: >"$list"
printf '/usr/bin/program%02d\r\n' 0 1 >>"$list"
printf '%s\r\n' "$program" >>"$list"
printf '/usr/bin/program%02d\r\n' 3 4 5 6 7 8 9 10 11 >>"$list"

gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear on XWayland"
wl_use_window "$win"
gui_wait_hidden_state

# A native Wayland client, started after her: the compositor's newest window.
# Its protocol log shows when the compositor has configured its surface.
WAYLAND_DEBUG=client weston-simple-shm </dev/null >/dev/null 2>"$GUI_SESSION_DIR/shm.log" &
shm=$!
gui_started_pids+=("$shm")
gui_wait_until 5000 grep -q 'xdg_surface@[0-9]*\.ack_configure' "$GUI_SESSION_DIR/shm.log" ||
  gui_fail "weston-simple-shm was not configured as a window"

wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle did not show the balloon"
gui_marker_on 0 || gui_fail "the marker is not at row 0 ($(gui_marker_row))"

# One key at a time: each press is its own pass.
for step in "Down 1" "Down 2" "Up 1" "Down 2"; do
  read -r key row <<<"$step"
  xdotool key "$key"
  gui_wait_until 2000 gui_marker_on "$row" || gui_fail "$key did not move the marker to row $row ($(gui_marker_row))"
done
xdotool key Return
gui_wait_until 3000 grep -q started "$started" || gui_fail "Enter did not start the entry of row 2"
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "the launch did not hide the balloon"

wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle did not show the balloon again"
wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is hidden || gui_fail "--toggle did not hide the balloon"
gui_running "$shm" || gui_fail "the Wayland client ended: $(cat "$GUI_SESSION_DIR/shm.log")"
exit 0

#!/usr/bin/env bash
# Enter on an entry that cannot be started (its program is missing) tells the
# user in a window captioned 起動できませんでした; she stays: the balloon hides
# as after any launch, and F12 shows it again.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_make_data "$GUI_SESSION_DIR/Data"
list="$GUI_SESSION_DIR/Data/Data00.ini"
printf '%s\r\n' "/no/such/folder/program" "/usr/bin/program01" >"$list"

gui_start_recorder "$GUI_SESSION_DIR/keys"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
xdotool key Return
notice=$(gui_wait_window "$MASCOT_PID" '起動できませんでした' 3000) || gui_fail "no window tells that the entry could not be started"
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "the balloon stayed after Enter"
# The balloon shown again by F12 is a pass after the failed start: she lives
# on and her loop runs.
xdotool key F12
if ! gui_wait_until 2000 gui_balloon_is shown; then
  gui_running "$MASCOT_PID" || gui_fail "she ended after the failed start"
  gui_fail "F12 no longer shows the balloon after the failed start"
fi
gui_running "$MASCOT_PID" || gui_fail "she ended after the failed start"
gui_find_window "$MASCOT_PID" Form1 >/dev/null || gui_fail "her window went after the failed start"
echo "the failed start was told in window $notice"
exit 0

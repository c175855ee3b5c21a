#!/usr/bin/env bash
# Without Data/Data00.ini she does not start: the error is printed on stderr,
# shown in a box, and once the box is closed the program ends with a non-zero
# status, her window never having been shown.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_make_data "$GUI_SESSION_DIR/Data"
rm "$GUI_SESSION_DIR/Data/Data00.ini"
gui_start_mascot "$GUI_SESSION_DIR/Data"

gui_wait_until 5000 test -s "$MASCOT_DIR/stderr" || gui_fail "nothing was printed on stderr"
grep -q 'Data00.ini' "$MASCOT_DIR/stderr" || gui_fail "the message does not name the list file"

# The box may be up: close it as a user would, with Return.
if box=$(gui_wait_window "$MASCOT_PID" 'エラー' 3000); then
  xdotool windowactivate --sync "$box" key Return
fi
gui_wait_until 5000 eval '! gui_running "$MASCOT_PID"' || gui_fail "the program did not end"
wait "$MASCOT_PID"
status=$?
[ "$status" -ne 0 ] || gui_fail "the program ended with status 0"
gui_find_window "$MASCOT_PID" Form1 >/dev/null && gui_fail "her window was shown"
echo "ended with status $status: $(head -1 "$MASCOT_DIR/stderr")"
exit 0

#!/usr/bin/env bash
# F12 typed while another program's window has the focus shows the balloon
# with the first page, the prompt and the marker, and her shown picture.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

keys="$GUI_SESSION_DIR/keys"
gui_start_recorder "$keys" 600 450 300 200 306030
[ "$(printf '0x%x' "$(xdotool getwindowfocus)")" = "$RECORDER_WINDOW" ] || gui_fail "the other window does not have the focus"

xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
grep -q '^key F12$' "$keys" || gui_fail "F12 did not go to the focused window"

edge=$(gui_count 0 0 144 192 "$GUI_BALLOON_EDGE")
[ "$edge" -gt 100 ] || gui_fail "the balloon's outline is missing ($edge pixels)"
marker=$(gui_count 10 32 8 8 "$GUI_MARKER")
[ "$marker" -eq 64 ] || gui_fail "the marker is not at row 0 ($marker of 64 pixels)"
prompt=$(gui_count_dark 25 12 110 14)
[ "$prompt" -gt 10 ] || gui_fail "no prompt text at (25,12)"
for r in 0 1 2 3 4 5 6 7 8 9; do
  row=$(gui_count_dark 20 $((32 + 15 * r)) 110 13)
  [ "$row" -gt 10 ] || gui_fail "row $r has no text ($row dark pixels)"
done

# Her shown picture at (144,64): all of it but its green hole and the icon box.
picture=$(gui_count 144 64 66 128 "$GUI_SHOWN_PICTURE")
[ "$picture" -eq $((66 * 128 - 20 * 20 - 32 * 32)) ] || gui_fail "her shown picture is not at (144,64) ($picture pixels)"
hidden=$(gui_count 0 0 217 201 "$GUI_HIDDEN_PICTURE")
[ "$hidden" -eq 0 ] || gui_fail "her hidden picture still shows"
exit 0

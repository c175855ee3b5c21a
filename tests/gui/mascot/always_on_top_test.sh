#!/usr/bin/env bash
# After start-up her window carries _NET_WM_STATE_ABOVE, and a window opened
# and focused after her, covering the whole screen, stays below her.
source "$GUI_LIB"
gui_require convert xdotool xwininfo xprop

gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

state=$(xprop -id "$win" _NET_WM_STATE)
grep -q '_NET_WM_STATE_ABOVE' <<<"$state" || gui_fail "her window is not above others: $state"

gui_start_recorder "$GUI_SESSION_DIR/clicks"
piece=$((29 * 51 - 19 * 20))
shown=$(gui_count 188 150 29 51 "$GUI_HIDDEN_PICTURE")
[ "$shown" -eq "$piece" ] || gui_fail "a later window covers her ($shown of $piece corner pixels show)"
exit 0

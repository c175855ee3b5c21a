#!/usr/bin/env bash
# With the desktop's portal on the session bus (a stand-in): she creates a
# session and binds one shortcut with F12 preferred; each activation shows or
# hides the balloon, and the keys act on it; no notice is shown. A portal that
# refuses the shortcut gives the notice on binding mascot --toggle instead.
source "$GUI_LIB"
source "$WAYLAND_LIB"
gui_require convert xdotool xwininfo dbus-send

gui_make_data "$GUI_SESSION_DIR/Data"
wl_start_portal accept
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
wl_use_window "$win"
gui_wait_hidden_state
gui_wait_until 5000 grep -q '"BindShortcuts"' "$PORTAL_LOG" || gui_fail "she did not bind a shortcut: $(cat "$PORTAL_LOG")"
grep '"BindShortcuts"' "$PORTAL_LOG" | grep -q '"preferred_trigger": "F12"' || gui_fail "F12 is not the preferred trigger: $(cat "$PORTAL_LOG")"
gui_wait_until 3000 grep -q 'ショートカット (F12)' "$MASCOT_DIR/stderr" || gui_fail "she did not take the portal's answer"

wl_portal Activate toggle-balloon
gui_wait_until 3000 gui_balloon_is shown || gui_fail "the activation did not show the balloon"
xdotool key Down
gui_wait_until 2000 gui_marker_on 1 || gui_fail "Down did not move the marker ($(gui_marker_row))"
wl_portal Activate toggle-balloon
gui_wait_until 3000 gui_balloon_is hidden || gui_fail "the second activation did not hide the balloon"
wl_notice_shown && gui_fail "a notice came although the shortcut is bound"

# The desktop ends the session: she says so, and tells how to bind the command.
wl_portal CloseSession
gui_wait_until 5000 wl_notice_shown || gui_fail "no notice after the desktop closed the session"
wl_later_start --quit
gui_wait_until 5000 eval '! gui_running "$MASCOT_PID"' || gui_fail "--quit did not end her"

# A portal whose user declines the shortcut, on a fresh state folder.
wl_stop_portal
export XDG_STATE_HOME="$GUI_SESSION_DIR/state-2"
wl_start_portal refuse-bind
gui_start_mascot "$GUI_SESSION_DIR/Data"
gui_wait_window "$MASCOT_PID" Form1 >/dev/null || gui_fail "she did not start again"
gui_wait_until 5000 wl_notice_shown || gui_fail "no notice when the portal refuses the shortcut"
grep -q '"Close"' "$PORTAL_LOG" || gui_fail "the refused session was not closed: $(cat "$PORTAL_LOG")"
exit 0

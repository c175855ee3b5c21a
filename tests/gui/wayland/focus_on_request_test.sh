#!/usr/bin/env bash
# In a session that says it is Wayland (so keys of other windows count as
# unseen) on a window manager that lets programs activate windows: a balloon
# shown by the portal's shortcut or by --toggle takes the focus from the window
# that had it, Escape hides it, and the focus goes back. In an X11 session the
# same --toggle leaves the focus where it is and Escape does nothing.
source "$GUI_LIB"
source "$WAYLAND_LIB"
gui_require convert xdotool xwininfo dbus-send

export XDG_RUNTIME_DIR="$GUI_SESSION_DIR/runtime" XDG_STATE_HOME="$GUI_SESSION_DIR/state"
mkdir -m 700 "$XDG_RUNTIME_DIR"
wl_start_private_bus
wl_start_portal accept
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_recorder "$GUI_SESSION_DIR/keys" 600 450 300 200 306030

# start_in SESSION: she starts in that kind of session, next to the recorder.
start_in() {
  if [ "$1" = wayland ]; then
    export WAYLAND_DISPLAY=no-such-compositor
  else
    unset WAYLAND_DISPLAY
  fi
  gui_start_mascot "$GUI_SESSION_DIR/Data"
  win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear ($1)"
  wl_use_window "$win"
  gui_wait_hidden_state
  # The window manager may have given her new window the focus.
  xdotool windowactivate --sync "$RECORDER_WINDOW"
  gui_wait_until 3000 wl_active_is "$RECORDER_WINDOW" || gui_fail "the recorder does not have the focus ($1)"
}
quit() {
  wl_later_start --quit
  gui_wait_until 5000 eval '! gui_running "$MASCOT_PID"' || gui_fail "--quit did not end her"
}

start_in wayland
gui_wait_until 5000 grep -q '"BindShortcuts"' "$PORTAL_LOG" || gui_fail "she did not bind the shortcut"
for show in "wl_portal Activate toggle-balloon" "wl_later_start --toggle"; do
  $show
  gui_wait_until 3000 gui_balloon_is shown || gui_fail "$show did not show the balloon"
  gui_wait_until 3000 wl_active_is "$win" || gui_fail "$show: she did not take the focus ($(wl_active_window))"
  xdotool key Down
  gui_wait_until 2000 gui_count_at_least 64 10 47 8 8 "$GUI_MARKER" || gui_fail "$show: Down did not reach her"
  xdotool key Up
  gui_wait_until 2000 gui_count_at_least 64 10 32 8 8 "$GUI_MARKER" || gui_fail "$show: Up did not reach her"
  xdotool key Escape
  gui_wait_until 2000 gui_balloon_is hidden || gui_fail "$show: Escape did not hide the balloon"
  gui_wait_until 3000 wl_active_is "$RECORDER_WINDOW" || gui_fail "$show: the focus did not go back ($(wl_active_window))"
done
grep -q '^key Escape$' "$GUI_SESSION_DIR/keys" && gui_fail "Escape went to the recorder, not to her"
quit

start_in x11
wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle did not show the balloon (X11)"
xdotool key Escape
gui_wait_until 2000 grep -q '^key Escape$' "$GUI_SESSION_DIR/keys" || gui_fail "Escape did not go to the recorder (X11)"
wl_active_is "$RECORDER_WINDOW" || gui_fail "she took the focus in an X11 session"
gui_balloon_is shown || gui_fail "Escape hid the balloon in an X11 session"
[ "$(grep -c '"CreateSession"' "$PORTAL_LOG")" -eq 1 ] || gui_fail "an X11 session asked the portal too: $(cat "$PORTAL_LOG")"
quit
exit 0

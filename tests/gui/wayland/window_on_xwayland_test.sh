#!/usr/bin/env bash
# Without XWayland's DISPLAY she does not start and names what to install. On
# a Wayland compositor with XWayland (no portal on the bus): she maps, her
# cut-out keeps exactly her drawn pixels in both states, and she tells once,
# without blocking, how to bind a key to mascot --toggle; the next start does
# not tell again.
source "$GUI_LIB"
source "$WAYLAND_LIB"
gui_require convert xdotool xwininfo

gui_make_data "$GUI_SESSION_DIR/Data"
status=0
(cd "$GUI_SESSION_DIR" && exec env -u DISPLAY timeout 10 "$MASCOT_PROGRAM") </dev/null >/dev/null 2>"$GUI_SESSION_DIR/no-x.err" ||
  status=$?
[ "$status" -eq 1 ] || gui_fail "without DISPLAY she ended with status $status, not 1"
grep -q 'sudo apt install xwayland' "$GUI_SESSION_DIR/no-x.err" || gui_fail "without DISPLAY she does not name xwayland: $(cat "$GUI_SESSION_DIR/no-x.err")"

gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear on XWayland"
wl_use_window "$win"
gui_wait_hidden_state

# Hidden: only the part of her picture at (188,150) inside the 217x201 she
# keeps, 29x51 pixels, less the 19x20 of its green hole that fall inside.
expected=$((29 * 51 - 19 * 20))
read -r shown key <<<"$(wl_cut_out)"
[ "$key" -eq 0 ] || gui_fail "her shape keeps $key pure green pixels with the balloon hidden"
[ "$shown" -eq "$expected" ] || gui_fail "her hidden shape keeps $shown pixels, not $expected"

gui_wait_until 5000 wl_notice_shown || gui_fail "no notice on binding a key to mascot --toggle"
grep -q 'ショートカットは使えません' "$MASCOT_DIR/stderr" || gui_fail "her stderr does not say why there is no shortcut"
[ -f "$XDG_STATE_HOME/mascot/toggle-hint-shown" ] || gui_fail "the notice left no marker in the state folder"
gui_running "$MASCOT_PID" || gui_fail "she ended"

# The notice does not block her: a later start's --toggle shows the balloon.
wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle did not show the balloon while the notice is up"
read -r shown key <<<"$(wl_cut_out)"
[ "$key" -eq 0 ] || gui_fail "her shape keeps $key pure green pixels with the balloon shown"
fill=$(gui_count 0 0 144 192 "$GUI_BALLOON_FILL")
[ "$shown" -gt $((fill + 66 * 128 / 2)) ] || gui_fail "her shown shape ($shown pixels) misses the balloon or her picture"

wl_later_start --quit
gui_wait_until 5000 eval '! gui_running "$MASCOT_PID"' || gui_fail "--quit did not end her"

# The next start: no notice. Once she answers a --toggle, a notice made at
# start would be up too.
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "she did not start again"
wl_use_window "$win"
gui_wait_until 5000 grep -q 'ショートカットは使えません' "$MASCOT_DIR/stderr" || gui_fail "the second start did not look for the portal"
wl_later_start --toggle
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle did not show the balloon at the second start"
wl_notice_shown && gui_fail "the notice came again at the second start"
exit 0

#!/usr/bin/env bash
# The settings dialog under a window manager: unchecking the box and pressing
# 設定 lets another window that is raised cover her; the dialog opened again
# shows the box checked, and 設定 untouched makes her topmost again; キャンセル
# after unchecking leaves her topmost.
source "$GUI_LIB"
gui_require convert xdotool xwininfo xprop

gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
win_hex=$(printf '0x%x' "$win")
gui_client_origin "$win"
gui_wait_hidden_state

# Another window over the upper part of her corner piece and the see-through
# part of her window to its left and above; the lower part of the piece stays
# free to be right-clicked.
gui_start_recorder "$GUI_SESSION_DIR/clicks" $((CLIENT_X + 100)) $((CLIENT_Y + 100)) 117 75

# The upper 25 rows of her 29x51 corner piece, less its green hole.
readonly upper_piece=$((29 * 25 - 19 * 15))
upper_shown() { gui_count 188 150 29 25 "$GUI_HIDDEN_PICTURE"; }
is_above() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# Her place in the window manager's stacking order against the other window.
stacked_over_other() {
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  local mine=-1 other=-1 i=0 id
  for id in $order; do
    [ "$id" = "$win_hex" ] && mine=$i
    [ "$id" = "$RECORDER_WINDOW" ] && other=$i
    i=$((i + 1))
  done
  ((mine >= 0 && other >= 0)) || gui_fail "her window or the other one is not in the stacking list: $order"
  ((mine > other))
}
# A click on the other window where it lies over her see-through part, which
# makes the window manager raise it. The window manager takes the press first
# and restacks before it lets the press go on to the window, so once the other
# window has recorded it the restacking is done.
clicks_recorded() { [ "$(grep -c '^press ' "$GUI_SESSION_DIR/clicks")" -ge "$1" ]; }
raise_other() {
  local before
  before=$(grep -c '^press ' "$GUI_SESSION_DIR/clicks")
  gui_click_client 120 110
  gui_wait_until 2000 clicks_recorded $((before + 1)) || gui_fail "the other window did not get the click that raises it"
}
box_checked() { [ "$("$GUI_TOOLS/screen_probe" count-dark $((DIALOG_X + 12)) $((DIALOG_Y + 32)) 20 20)" -gt 5 ]; }
open_settings() {
  gui_open_settings $((CLIENT_X + 195)) $((CLIENT_Y + 190))
  gui_wait_until 1000 box_checked || gui_fail "the settings dialog opened with the box unchecked"
}
uncheck_box() {
  gui_click_dialog 20 40
  gui_wait_until 1000 eval '! box_checked' || gui_fail "a click on the box did not uncheck it"
}
close_with() {
  gui_click_dialog "$2" "$3"
  gui_wait_until 2000 gui_window_gone "$MASCOT_PID" '設定' || gui_fail "$1 did not close the settings dialog"
}
# The window manager changes her state when it has read her request, after
# the dialog is gone; it stacks her anew as it does.
expect_topmost() {
  gui_wait_until 2000 is_above || gui_fail "$1: her window is not above others: $(xprop -id "$win" _NET_WM_STATE)"
  raise_other
  [ "$(upper_shown)" -eq "$upper_piece" ] || gui_fail "$1: the other window, raised, covers her"
  stacked_over_other || gui_fail "$1: the window manager stacks her below the other window"
  echo "$1: she stays over the raised window"
}

[ "$(upper_shown)" -eq "$upper_piece" ] || gui_fail "the window opened after her covers her at start"

open_settings
uncheck_box
close_with 設定 252 64
gui_wait_until 2000 eval '! is_above' || gui_fail "unchecked and applied, her window is still above others"
raise_other
gui_wait_until 2000 eval '[ "$(upper_shown)" -eq 0 ]' ||
  gui_fail "unchecked and applied, the raised window does not cover her ($(upper_shown) pixels show)"
stacked_over_other && gui_fail "unchecked and applied, the window manager still stacks her over the raised window"
echo "unchecked and applied: the raised window covers her"

open_settings
close_with 設定 252 64
expect_topmost "applied again untouched"

open_settings
uncheck_box
close_with キャンセル 260 96
expect_topmost "unchecked and cancelled"
exit 0

#!/usr/bin/env bash
# The right button on her pictures opens her menu at the pointer, with its two
# items 設定 and 終了 — on the balloon, the character and the icon box while
# the balloon is shown, and on her small corner while it is hidden. 設定 shows
# the settings dialog; 終了 ends the program with status 0, leaving no window.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# expect_menu WHAT X Y (client): a right click there opens the menu at the
# pointer, with a line of text in each half; Escape closes it.
expect_menu() {
  local what=$1 x=$((CLIENT_X + $2)) y=$((CLIENT_Y + $3)) upper lower
  gui_open_menu "$x" "$y" || gui_fail "a right click on $what did not open the menu"
  ((x >= MENU_X && x <= MENU_X + MENU_W && y >= MENU_Y && y <= MENU_Y + MENU_H)) ||
    gui_fail "the menu for $what is at $MENU_X,$MENU_Y ${MENU_W}x$MENU_H, away from the pointer at $x,$y"
  upper=$("$GUI_TOOLS/screen_probe" count-dark "$MENU_X" "$MENU_Y" "$MENU_W" $((MENU_H / 2)))
  lower=$("$GUI_TOOLS/screen_probe" count-dark "$MENU_X" $((MENU_Y + MENU_H / 2)) "$MENU_W" $((MENU_H / 2)))
  ((upper > 20 && lower > 20)) || gui_fail "the menu for $what does not show two items ($upper and $lower dark pixels)"
  xdotool key Escape
  gui_wait_until 2000 gui_no_menu || gui_fail "Escape did not close the menu opened on $what"
  grep -q '^press .* 3$' "$GUI_SESSION_DIR/clicks" && gui_fail "the right click on $what went through her"
  echo "menu on $what: at $MENU_X,$MENU_Y ${MENU_W}x$MENU_H, items of $upper and $lower dark pixels"
}

expect_menu "her corner, the balloon hidden" 195 190
xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
while IFS='|' read -r what x y; do
  expect_menu "$what" "$x" "$y"
done <<'POINTS'
the balloon|70 |100
the character|200|100
the icon box|175|155
POINTS

# 設定 shows the settings dialog; キャンセル closes it again.
gui_open_settings $((CLIENT_X + 70)) $((CLIENT_Y + 100))
gui_click_dialog 260 96
gui_wait_until 2000 gui_window_gone "$MASCOT_PID" '設定' || gui_fail "キャンセル did not close the settings dialog"

# 終了 ends her at once, with status 0.
gui_open_menu $((CLIENT_X + 70)) $((CLIENT_Y + 100)) || gui_fail "the menu did not open again"
gui_choose_menu_item 1
gui_wait_until 3000 eval '! gui_running "$MASCOT_PID"' || gui_fail "終了 did not end the program"
wait "$MASCOT_PID"
status=$?
[ "$status" -eq 0 ] || gui_fail "終了 ended the program with status $status"
left=$(xdotool search --name '^(Form1|設定|ファイルの追加)$' 2>/dev/null)
[ -z "$left" ] || gui_fail "windows are left after 終了: $left"
gui_no_menu || gui_fail "the menu is left after 終了"
exit 0

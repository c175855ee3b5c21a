#!/usr/bin/env bash
# Pure green is see-through and click-through: no green pixel is on screen in
# either state, and a click on a pixel that is green in her pictures or in her
# window's background reaches the window below; a click on her does not.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

clicks="$GUI_SESSION_DIR/clicks"
gui_start_recorder "$clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# gui_expect_click_below CLIENT_X CLIENT_Y WHAT: the click lands on the recorder.
gui_expect_click_below() {
  local x=$((CLIENT_X + $1)) y=$((CLIENT_Y + $2))
  gui_click "$x" "$y"
  gui_wait_until 2000 grep -q "^press $x $y 1\$" "$clicks" ||
    gui_fail "a click at ($1,$2) of her window ($3) did not reach the window below"
}

green=$("$GUI_TOOLS/screen_probe" count 0 0 1024 768 "$GUI_GREEN")
[ "$green" -eq 0 ] || gui_fail "$green pure green pixels on screen with the balloon hidden"

# A click on her own picture stays with her; the click after it shows that
# clicks were delivered by then.
gui_click $((CLIENT_X + 192)) $((CLIENT_Y + 155))
while read -r x y what; do
  gui_expect_click_below "$x" "$y" "$what"
done <<'POINTS'
100 100 the window background where the hidden balloon stands
5 190 the window background at the lower left
203 165 the green hole of the hidden picture
POINTS
grep -q "^press $((CLIENT_X + 192)) $((CLIENT_Y + 155)) " "$clicks" &&
  gui_fail "a click on her hidden picture went through her window"

xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
green=$("$GUI_TOOLS/screen_probe" count 0 0 1024 768 "$GUI_GREEN")
[ "$green" -eq 0 ] || gui_fail "$green pure green pixels on screen with the balloon shown"
gui_expect_click_below 160 80 "the green hole of the shown picture"
exit 0

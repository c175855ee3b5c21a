#!/usr/bin/env bash
# The first pass hides the balloon and puts her in the corner: of the 217x201
# visible area only her 29x51 top-left piece shows, at the lower right, and
# nothing else of her window (frame, caption, the rest of the client area).
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# Her hidden picture's visible piece: 29x51 less the part of its green hole
# (x 10..28, y 10..29) that lies inside it.
piece=$((29 * 51 - 19 * 20))
shown=$(gui_count 188 150 29 51 "$GUI_HIDDEN_PICTURE")
[ "$shown" -eq "$piece" ] || gui_fail "$shown of her $piece corner pixels show"
others=$(gui_count 0 0 217 201 "$GUI_HIDDEN_PICTURE")
[ "$others" -eq "$piece" ] || gui_fail "her hidden picture shows outside the corner"

# Around and inside the window, everything but that piece is the window below.
# The rectangle reaches well past the client area (frame and caption), clipped
# to the window below.
left=$((CLIENT_X - 20)) top=$((CLIENT_Y - 40))
right=$((CLIENT_X + 247)) bottom=$((CLIENT_Y + 225))
((left < 0)) && left=0
((top < 0)) && top=0
((right > GUI_BELOW_RIGHT)) && right=$GUI_BELOW_RIGHT
((bottom > GUI_BELOW_BOTTOM)) && bottom=$GUI_BELOW_BOTTOM
probe_rect=("$left" "$top" $((right - left)) $((bottom - top)))
not_below=$("$GUI_TOOLS/screen_probe" count-other "${probe_rect[@]}" "$GUI_BELOW")
corner=$("$GUI_TOOLS/screen_probe" count "${probe_rect[@]}" "$GUI_HIDDEN_PICTURE")
[ "$not_below" -eq "$corner" ] ||
  gui_fail "$((not_below - corner)) pixels around her corner are neither her corner nor the window below"
exit 0

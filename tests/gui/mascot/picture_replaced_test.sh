#!/usr/bin/env bash
# Replacing her picture files while she runs changes her within a pass or so:
# T_1.bmp while the balloon is shown, T_2.bmp while it is hidden.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

readonly new_picture=28B4B4
gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# gui_replace_and_time FILE X Y W H MIN: replaces the picture file (a new file
# renamed over it) and reports how many ms pass until the rectangle shows at
# least MIN pixels of the new colour. The limit allows for a loaded machine;
# a pass takes a little over 100 ms.
gui_replace_and_time() {
  local file=$1 min=$6 start elapsed
  gui_make_picture "$file.new" "$new_picture"
  start=$(gui_now_ms)
  mv "$file.new" "$file"
  gui_wait_until 2000 gui_count_at_least "$min" "$2" "$3" "$4" "$5" "$new_picture" ||
    gui_fail "$(basename "$file") was replaced and she did not change"
  elapsed=$(($(gui_now_ms) - start))
  echo "$(basename "$file") replaced: she changed after $elapsed ms"
  ((elapsed <= 500)) || gui_fail "she changed only after $elapsed ms"
}

xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
gui_replace_and_time "$MASCOT_DIR/Data/T_1.bmp" 144 64 66 128 5000

xdotool key F12
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"
gui_replace_and_time "$MASCOT_DIR/Data/T_2.bmp" 188 150 29 51 1000
exit 0

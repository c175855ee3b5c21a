#!/usr/bin/env bash
# A held F12 shows the balloon once, however long it is held (a press that
# spans several passes is one press), and the balloon stays shown after the
# release. A held Down goes on moving the marker, about once a pass.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# The balloon's peach pixels every 20 ms while F12 is held 450 ms, over four
# passes, and for a while after. (The holds below are the input itself, not
# waits.)
samples="$GUI_SESSION_DIR/samples"
"$GUI_TOOLS/screen_probe" sample "$CLIENT_X" "$CLIENT_Y" 144 192 "$GUI_BALLOON_FILL" 60 20 >"$samples" &
sampler=$!
xdotool keydown F12
sleep 0.45
xdotool keyup F12
wait "$sampler"

# S for shown, H for hidden, one letter a sample.
states=$(awk '{ printf "%s", ($1 > 1000 ? "S" : "H") }' "$samples")
echo "balloon over time: $states"
[[ $states =~ ^H*S+$ ]] || gui_fail "a held F12 did not show the balloon exactly once: $states"

# Down held for 650 ms moves the marker from row 0 down on every pass: six
# passes or so; a press seen only once would leave it on row 1.
marker_row() {
  local r
  for r in 0 1 2 3 4 5 6 7 8 9; do
    if [ "$(gui_count 10 $((32 + 15 * r)) 8 8 "$GUI_MARKER")" -eq 64 ]; then
      echo "$r"
      return
    fi
  done
  echo none
}
[ "$(marker_row)" = 0 ] || gui_fail "the marker was not on row 0 at first: $(marker_row)"
xdotool keydown Down
sleep 0.65
xdotool keyup Down
# Passes after the release, counted by F12 taps: each shown or hidden balloon
# is a pass that has seen the release. A marker still moving would show on
# another row after the second round.
balloon_round() {
  xdotool key F12
  gui_wait_until 2000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"
  xdotool key F12
  gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon again"
}
balloon_round
row=$(marker_row)
balloon_round
[ "$(marker_row)" = "$row" ] || gui_fail "the marker went on moving after Down was released (row $row, then $(marker_row))"
echo "Down held 650 ms: marker on row $row"
[[ $row =~ ^[0-9]$ ]] && ((row >= 3 && row <= 8)) || gui_fail "a held Down moved the marker to row $row, not about once a pass"
exit 0

#!/usr/bin/env bash
# A held F12 shows the balloon once, however long it is held (a press that
# spans several passes is one press), and the balloon stays shown after the
# release. A held Down goes on moving the marker, once a pass.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# tap_down ROW: Down pressed and released once, and the marker on that row: a
# pass that saw the press.
tap_down() {
  xdotool key Down
  gui_wait_until 2000 gui_marker_on "$1" || gui_fail "$2: Down did not put the marker on row $1 ($(gui_marker_row))"
}

# The balloon's peach pixels every 20 ms, from before F12 goes down until a
# pass after its release. F12 stays down while Down is tapped three times:
# each marker step is one more pass that sees F12 held, however slow the
# passes are; a fourth tap after the release shows a pass that saw it up.
samples="$GUI_SESSION_DIR/samples"
"$GUI_TOOLS/screen_probe" sample "$CLIENT_X" "$CLIENT_Y" 144 192 "$GUI_BALLOON_FILL" 1000000 20 >"$samples" &
sampler=$!
gui_started_pids+=("$sampler")
xdotool keydown F12
gui_wait_until 3000 gui_balloon_is shown || {
  xdotool keyup F12
  gui_fail "a held F12 did not show the balloon"
}
for row in 1 2 3; do tap_down "$row" "F12 held"; done
xdotool keyup F12
tap_down 4 "F12 released"
kill "$sampler"
wait "$sampler" 2>/dev/null

# S for shown, H for hidden, one letter a sample.
states=$(awk '{ printf "%s", ($1 > 1000 ? "S" : "H") }' "$samples")
echo "balloon over time: $states"
[[ $states =~ ^H*S+$ ]] || gui_fail "a held F12 did not show the balloon exactly once: $states"

# Down held from row 4 until the marker reaches row 8 moves it once a pass:
# four passes, at least 100 ms apart, so three gaps of 100 ms or more lie
# between the press and row 8 (a slow machine makes them longer, never
# shorter). A press seen only once would leave it on row 5. Held on, Down
# takes the marker to row 9, then one step below it, then back onto row 9 as
# the list scrolls, and so on. A look at the screen can take longer than a
# pass on a busy machine, and the release can reach her passes later still,
# so the marker may be seen first, and stop, anywhere in that round.
marker_past_row_7() { [[ $(gui_marker_row) =~ ^(8|9|below)$ ]]; }
start=$(gui_now_ms)
xdotool keydown Down
if ! gui_wait_until 5000 marker_past_row_7; then
  xdotool keyup Down
  gui_fail "a held Down did not take the marker from row 4 to row 8: it is on row $(gui_marker_row)"
fi
took=$(($(gui_now_ms) - start))
xdotool keyup Down
echo "Down held: rows 4 to $(gui_marker_row) in $took ms"
((took >= 300)) || gui_fail "a held Down moved the marker four rows in $took ms, faster than once a pass"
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
row=$(gui_marker_row)
balloon_round
[ "$(gui_marker_row)" = "$row" ] || gui_fail "the marker went on moving after Down was released (row $row, then $(gui_marker_row))"
[[ $row =~ ^(8|9|below)$ ]] || gui_fail "after Down was released past row 7 the marker stopped on row $row"
exit 0

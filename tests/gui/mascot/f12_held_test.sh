#!/usr/bin/env bash
# F12 held down flips the balloon on every pass while it is held, and the
# flipping stops when it is released.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# The balloon's peach pixels every 20 ms for 1.6 s, while F12 is held 350 ms.
samples="$GUI_SESSION_DIR/samples"
"$GUI_TOOLS/screen_probe" sample "$CLIENT_X" "$CLIENT_Y" 144 192 "$GUI_BALLOON_FILL" 80 20 >"$samples" &
sampler=$!
sleep 0.2
xdotool keydown F12
sleep 0.35
xdotool keyup F12
wait "$sampler"

# S for shown, H for hidden, one letter a sample; then the runs of each.
states=$(awk '{ printf "%s", ($1 > 1000 ? "S" : "H") }' "$samples")
runs=$(sed -E 's/(S)S*/\1/g; s/(H)H*/\1/g' <<<"$states")
echo "balloon over time: $states"
flips=$((${#runs} - 1))
((flips >= 2)) || gui_fail "the balloon flipped $flips times while F12 was held: $states"
((flips <= 5)) || gui_fail "the balloon flipped $flips times, more than once a pass: $states"
tail_states=${states: -25}
[[ $tail_states =~ ^(S+|H+)$ ]] || gui_fail "the balloon went on flipping after F12 was released: $states"
exit 0

#!/usr/bin/env bash
# One maid per user and display. A second start shows the running one's
# balloon and ends with status 0, leaving one window; --toggle hides and shows
# it; --quit ends her with status 0; --quit with none running starts nothing;
# --toggle with none running starts her with the balloon shown; a socket left
# by a killed maid does not stop the next start. The channel is not open to
# other users.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

export XDG_RUNTIME_DIR="$GUI_SESSION_DIR/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
gui_make_data "$GUI_SESSION_DIR/Data"

# later_start ARGS...: runs the program again beside the first one, bounded in
# time; prints its status.
later_start() {
  local status=0
  (cd "$MASCOT_DIR" && exec timeout 10 ./mascot "$@") </dev/null >"$MASCOT_DIR/later.out" 2>"$MASCOT_DIR/later.err" ||
    status=$?
  echo "$status"
}
start_and_find() {
  gui_start_mascot "$GUI_SESSION_DIR/Data"
  win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
  gui_client_origin "$win"
}

[ "$(cd "$GUI_SESSION_DIR" && "$MASCOT_PROGRAM" --version)" = "mascot 0.1" ] ||
  gui_fail "--version does not print the version"
"$MASCOT_PROGRAM" --help | grep -q -- '--toggle' || gui_fail "--help does not name --toggle"
status=0
"$MASCOT_PROGRAM" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || gui_fail "an unknown option ended with status $status, not 2"

start_and_find
gui_wait_hidden_state

# The channel's files are the user's alone.
socket=$(find "$XDG_RUNTIME_DIR" -name 'mascot-*.socket')
[ -S "$socket" ] || gui_fail "no socket in the runtime folder: $(ls -la "$XDG_RUNTIME_DIR")"
[[ $(stat -c %a "$socket") == [1-7]00 ]] || gui_fail "the socket is open to others: $(stat -c %A "$socket")"
[[ $socket == */mascot-"${DISPLAY#:}".socket ]] || gui_fail "the socket's name does not name the display: $socket"

status=$(later_start)
[ "$status" -eq 0 ] || gui_fail "a second start ended with status $status: $(cat "$MASCOT_DIR/later.err")"
gui_wait_until 2000 gui_balloon_is shown || gui_fail "a second start did not show her balloon"
[ "$(gui_viewable_forms)" -eq 1 ] || gui_fail "two starts show $(gui_viewable_forms) maids"
gui_running "$MASCOT_PID" || gui_fail "the first maid ended at the second start"

for want in hidden shown; do
  status=$(later_start --toggle)
  [ "$status" -eq 0 ] || gui_fail "--toggle ended with status $status: $(cat "$MASCOT_DIR/later.err")"
  gui_wait_until 2000 gui_balloon_is "$want" || gui_fail "--toggle did not make her balloon $want"
done
[ "$(gui_viewable_forms)" -eq 1 ] || gui_fail "--toggle left $(gui_viewable_forms) maids"

status=$(later_start --quit)
[ "$status" -eq 0 ] || gui_fail "--quit ended with status $status"
gui_wait_until 3000 eval '! gui_running "$MASCOT_PID"' || gui_fail "--quit did not end her"
wait "$MASCOT_PID"
status=$?
[ "$status" -eq 0 ] || gui_fail "--quit ended her with status $status"
[ ! -e "$socket" ] || gui_fail "the socket is left after she ended"

status=$(later_start --quit)
[ "$status" -eq 0 ] || gui_fail "--quit with none running ended with status $status"
[ "$(gui_viewable_forms)" -eq 0 ] || gui_fail "--quit with none running started her"

# A maid killed outright leaves her socket behind; the next start runs anyway
# and takes later starts' commands.
start_and_find
gui_wait_hidden_state
kill -KILL "$MASCOT_PID"
wait "$MASCOT_PID" 2>/dev/null
[ -S "$socket" ] || gui_fail "the killed maid left no socket (the test proves nothing)"
start_and_find
gui_wait_hidden_state
status=$(later_start)
[ "$status" -eq 0 ] || gui_fail "a second start after a crash ended with status $status: $(cat "$MASCOT_DIR/later.err")"
gui_wait_until 2000 gui_balloon_is shown || gui_fail "after a crash, a second start did not show her balloon"
[ "$(gui_viewable_forms)" -eq 1 ] || gui_fail "after a crash, two starts show $(gui_viewable_forms) maids"
later_start --quit >/dev/null
gui_wait_until 3000 eval '! gui_running "$MASCOT_PID"' || gui_fail "--quit did not end her after a crash"
wait "$MASCOT_PID"

# --toggle with none running starts her, the balloon shown.
MASCOT_DIR=$(mktemp -d "$GUI_SESSION_DIR/mascot.XXXXXX")
cp "$MASCOT_PROGRAM" "$MASCOT_DIR/mascot"
cp -r "$GUI_SESSION_DIR/Data" "$MASCOT_DIR/Data"
(cd "$MASCOT_DIR" && exec ./mascot --toggle) </dev/null >"$MASCOT_DIR/stdout" 2>"$MASCOT_DIR/stderr" &
MASCOT_PID=$!
gui_started_pids+=("$MASCOT_PID")
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "--toggle with none running did not start her"
gui_client_origin "$win"
gui_wait_until 3000 gui_balloon_is shown || gui_fail "--toggle started her with the balloon hidden"
exit 0

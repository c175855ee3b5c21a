#!/usr/bin/env bash
# F12, Down three times and Enter start the entry of row 3: a program whose
# path has a space, started as a whole, in the home folder, without arguments.
# F12 again shows the marker where it was; Down and Enter start row 4, a
# quoted program path with arguments, which it gets as the quotes group them.
# Each launch hides the balloon.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

# The programs started see the session's own home folder.
export HOME="$GUI_SESSION_DIR/home"
mkdir -p "$HOME"
record="$GUI_SESSION_DIR/started"
program="$GUI_SESSION_DIR/my tools/record args.sh"
mkdir -p "$(dirname "$program")"
cat >"$program" <<SCRIPT
#!/bin/sh
{ printf 'in %s' "\$(pwd)"; for a in "\$@"; do printf ' [%s]' "\$a"; done; printf '\n'; } >>'$record'
SCRIPT
chmod +x "$program"

gui_make_data "$GUI_SESSION_DIR/Data"
list="$GUI_SESSION_DIR/Data/Data00.ini"
: >"$list"
printf '/usr/bin/program%02d\r\n' 0 1 2 >>"$list"
printf '%s\r\n' "$program" "\"$program\" arg1 'arg two'" >>"$list"
printf '/usr/bin/program%02d\r\n' 5 6 7 8 9 10 11 >>"$list"

gui_start_recorder "$GUI_SESSION_DIR/keys"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# Keys pressed one at a time, each once the last one's effect shows: presses
# within one pass count once.
press() { xdotool key "$1"; }
started_lines() { [ -f "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ]; }

press F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
for row in 1 2 3; do
  press Down
  gui_wait_until 1000 gui_marker_on "$row" || gui_fail "Down did not put the marker on row $row"
done
press Return
gui_wait_until 3000 started_lines 1 || gui_fail "Enter on row 3 did not start its program"
[ "$(sed -n 1p "$record")" = "in $HOME" ] ||
  gui_fail "row 3 started as '$(sed -n 1p "$record")', not in the home folder $HOME without arguments"
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "the balloon stayed after Enter"

press F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon again"
gui_wait_until 1000 gui_marker_on 3 || gui_fail "the marker did not stay on row 3"
press Down
gui_wait_until 1000 gui_marker_on 4 || gui_fail "Down did not put the marker on row 4"
press Return
gui_wait_until 3000 started_lines 2 || gui_fail "Enter on row 4 did not start its program"
[ "$(sed -n 2p "$record")" = "in $HOME [arg1] [arg two]" ] ||
  gui_fail "row 4 started as '$(sed -n 2p "$record")', not with the arguments arg1 and 'arg two'"
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "the balloon stayed after Enter"
gui_running "$MASCOT_PID" || gui_fail "she ended"
sed 's/^/started: /' "$record"
exit 0

#!/usr/bin/env bash
# The installed program as an ordinary user with an empty home sees it: run by
# scripts/test-installed.sh as that user, inside an X session of its own.
# Her Data folder appears in the user's home, F12 shows the sample list, a
# drop and 決定 append to the user's list, a second start leaves one maid with
# her balloon shown, --toggle and --quit work, --autostart on writes a valid
# entry.
source "$GUI_LIB"
gui_require convert xdotool xwininfo desktop-file-validate
# The user's own folders, as a desktop session gives them.
unset XDG_DATA_HOME XDG_CONFIG_HOME
data="$HOME/.local/share/mascot/Data"
[ ! -e "$HOME/.local/share/mascot" ] || gui_fail "the home is not empty: $HOME/.local/share/mascot exists"

# later_start ARGS...: the installed program run again; prints its status.
later_start() {
  local status=0
  (cd "$HOME" && exec timeout 10 /usr/bin/mascot "$@") </dev/null >"$GUI_SESSION_DIR/later.out" 2>"$GUI_SESSION_DIR/later.err" ||
    status=$?
  echo "$status"
}

MASCOT_DIR=$GUI_SESSION_DIR
(cd "$HOME" && exec /usr/bin/mascot) </dev/null >"$MASCOT_DIR/stdout" 2>"$MASCOT_DIR/stderr" &
MASCOT_PID=$!
gui_started_pids+=("$MASCOT_PID")
win=$(gui_wait_window "$MASCOT_PID" Form1 10000) || gui_fail "the installed program showed no window"
gui_client_origin "$win"

for file in Data00.ini T_1.bmp T_2.bmp; do
  [ -s "$data/$file" ] || gui_fail "her Data folder in the home has no $file: $(ls -la "$data" 2>&1)"
done
grep -qF "$data" "$MASCOT_DIR/stderr" || gui_fail "she did not say which Data folder she made: $(cat "$MASCOT_DIR/stderr")"
entries=$(grep -c . "$data/Data00.ini")
((entries > 0)) || gui_fail "the sample list is empty"
while IFS= read -r line; do
  line=${line%$'\r'}
  program=${line%% *}
  [ -x "$program" ] || command -v "$program" >/dev/null || gui_fail "the sample list names a missing program: $line"
done <"$data/Data00.ini"
echo "the sample list: $(tr -d '\r' <"$data/Data00.ini" | paste -sd'|')"

# F12 shows the list: a name on each row the list fills, nothing on the next.
gui_wait_until 5000 gui_balloon_is hidden || gui_fail "the first pass did not hide the balloon"
xdotool key F12
gui_wait_until 3000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
row_text() { gui_count_dark 20 $((32 + 15 * $1)) 110 13; }
for ((row = 0; row < entries && row < 10; row++)); do
  (($(row_text "$row") > 10)) || gui_fail "row $row of the balloon shows no name"
done
if ((entries < 10)); then
  (($(row_text "$entries") == 0)) || gui_fail "row $entries shows text though the list has $entries entries"
fi

# A drop and 決定 append to the user's list.
tool="$HOME/bin/my-tool"
mkdir -p "$HOME/bin"
printf '#!/bin/sh\n' >"$tool"
chmod +x "$tool"
gui_drop_source_away
gui_drop 70 100 files "$tool"
dialog=$(gui_wait_window "$MASCOT_PID" 'ファイルの追加' 3000) || gui_fail "the drop opened no add-entry dialog"
read -r x y <<<"$(gui_window_position "$dialog")"
xdotool mousemove --sync $((x + 220)) $((y + 68)) click 1
gui_wait_until 2000 gui_window_gone "$MASCOT_PID" 'ファイルの追加' || gui_fail "決定 did not close the dialog"
[ "$(tail -n 1 "$data/Data00.ini" | tr -d '\r')" = "$tool" ] || gui_fail "決定 did not append to the user's list"
[ "$(grep -c . "$data/Data00.ini")" -eq $((entries + 1)) ] || gui_fail "決定 did not add exactly one line"

# A second start: one maid, balloon shown.
xdotool key F12
gui_wait_until 3000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"
status=$(later_start)
[ "$status" -eq 0 ] || gui_fail "a second start ended with status $status: $(cat "$GUI_SESSION_DIR/later.err")"
gui_wait_until 3000 gui_balloon_is shown || gui_fail "a second start did not show her balloon"
[ "$(gui_viewable_forms)" -eq 1 ] || gui_fail "two starts show $(gui_viewable_forms) maids"

status=$(later_start --toggle)
[ "$status" -eq 0 ] || gui_fail "--toggle ended with status $status"
gui_wait_until 3000 gui_balloon_is hidden || gui_fail "--toggle did not hide her balloon"

status=$(later_start --autostart on)
[ "$status" -eq 0 ] || gui_fail "--autostart on ended with status $status: $(cat "$GUI_SESSION_DIR/later.err")"
entry="$HOME/.config/autostart/mascot.desktop"
desktop-file-validate "$entry" || gui_fail "the autostart entry is not valid"
grep -qx 'Exec=/usr/bin/mascot' "$entry" || gui_fail "the autostart entry does not start /usr/bin/mascot: $(grep Exec "$entry")"

status=$(later_start --quit)
[ "$status" -eq 0 ] || gui_fail "--quit ended with status $status"
gui_wait_until 3000 eval '! kill -0 "$MASCOT_PID" 2>/dev/null' || gui_fail "--quit did not end her"
wait "$MASCOT_PID"
status=$?
[ "$status" -eq 0 ] || gui_fail "--quit ended her with status $status"
echo "installed: Data folder, F12, drop, second start, --toggle, --autostart and --quit as $(id -un)"
exit 0

#!/usr/bin/env bash
# Real drag and drop from another program: files dropped on the balloon open
# the add-entry dialog for the first of them, and its 決定 appends that
# shortcut's target to the list: a symbolic link gives the file it points to, a
# desktop entry its command line.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state
gui_drop_source_away
xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
list="$MASCOT_DIR/Data/Data00.ini"

# add_by_drop WHAT EXPECTED_LINE FILES...: the files dropped on the balloon
# open the add-entry dialog; 決定 appends exactly the expected line and closes
# the dialog.
add_by_drop() {
  local what=$1 expected=$2 dialog x y before
  shift 2
  before=$(wc -l <"$list")
  gui_drop 70 100 files "$@"
  dialog=$(gui_wait_window "$MASCOT_PID" 'ファイルの追加' 3000) || gui_fail "$what dropped on the balloon opened no add-entry dialog"
  read -r x y <<<"$(gui_window_position "$dialog")"
  xdotool mousemove --sync $((x + 220)) $((y + 68)) click 1
  gui_wait_until 2000 gui_window_gone "$MASCOT_PID" 'ファイルの追加' || gui_fail "決定 did not close the dialog for $what"
  [ "$(wc -l <"$list")" -eq $((before + 1)) ] || gui_fail "決定 for $what did not add exactly one line"
  [ "$(tail -n 1 "$list")" = "$expected"$'\r' ] ||
    gui_fail "決定 for $what appended $(tail -n 1 "$list" | od -c | head -3), not '$expected'"
  echo "$what: appended $expected"
}

files="$GUI_SESSION_DIR/files"
mkdir -p "$files/bin"
for tool in first second; do
  printf '#!/bin/sh\n' >"$files/bin/$tool"
  chmod +x "$files/bin/$tool"
done
ln -s "$files/bin/first" "$files/first link"
ln -s bin/second "$files/second link"
cat >"$files/viewer.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Viewer
Exec="/opt/my viewer/view" --new-window %F
ENTRY

add_by_drop "a symbolic link" "$files/bin/first" "$files/first link"
add_by_drop "a desktop entry" "'/opt/my viewer/view' --new-window" "$files/viewer.desktop"
add_by_drop "two links" "$files/bin/second" "$files/second link" "$files/first link"

exit 0

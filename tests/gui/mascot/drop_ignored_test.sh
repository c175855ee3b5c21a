#!/usr/bin/env bash
# Real drag and drop from another program that she takes but that adds
# nothing: text and URLs that are not files dropped on the balloon, and files
# dropped on the character or the icon box. No dialog opens and the list stays
# as it was.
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
files="$GUI_SESSION_DIR/files"
mkdir -p "$files/bin"
printf '#!/bin/sh\n' >"$files/bin/first"
chmod +x "$files/bin/first"
ln -s "$files/bin/first" "$files/first link"

# A file drop creates the add-entry dialog while she handles the drop, before
# she answers it. Once the drag source has her answer and a later key press has
# moved the marker, the dialog's window would exist (mapped or not): none may.
no_dialog_window() { [ -z "$(xdotool search --all --pid "$MASCOT_PID" --name '^ファイルの追加$' 2>/dev/null)" ]; }
checksum=$(md5sum <"$list")
row=0
while IFS='|' read -r what x y kind value; do
  gui_drop "$x" "$y" "$kind" "$value"
  xdotool key Down
  row=$((row + 1))
  gui_wait_until 2000 gui_marker_on "$row" || gui_fail "after $what, Down did not move the marker to row $row"
  no_dialog_window || gui_fail "$what opened the add-entry dialog"
  [ "$(md5sum <"$list")" = "$checksum" ] || gui_fail "$what changed the list"
  echo "$what: taken, nothing happened"
done <<CASES
text on the balloon|70|100|text|$files/bin/first
a web address on the balloon|70|100|urls|https://example.com/tool.desktop
a file on the character|200|100|files|$files/first link
a file on the icon box|175|155|files|$files/first link
CASES
exit 0

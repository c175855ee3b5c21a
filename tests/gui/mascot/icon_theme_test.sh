#!/usr/bin/env bash
# The board shows an entry's icon from the icon theme the desktop names: the
# one an XSETTINGS manager (xsettingsd, as on a plain window manager)
# publishes as Net/IconThemeName comes before the one GTK's settings file
# names; without a manager running, GTK's file decides.
source "$GUI_LIB"
gui_require convert xdotool xwininfo xsettingsd dump_xsettings

export HOME="$GUI_SESSION_DIR/home" XDG_RUNTIME_DIR="$GUI_SESSION_DIR/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_DATA_DIRS="$GUI_SESSION_DIR/share:/usr/share"
unset XDG_CONFIG_HOME XDG_CURRENT_DESKTOP
mkdir -p "$HOME/.config/gtk-3.0" "$XDG_DATA_HOME/applications" "$GUI_SESSION_DIR/share"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A program with a desktop entry whose icon each theme draws in its own colour.
program="$GUI_SESSION_DIR/bin/theme-probe-tool"
mkdir -p "$(dirname "$program")"
printf '#!/bin/sh\n' >"$program"
chmod +x "$program"
printf '[Desktop Entry]\nType=Application\nName=Probe\nExec=%s\nIcon=theme-probe-tool\n' "$program" \
  >"$XDG_DATA_HOME/applications/theme-probe-tool.desktop"
readonly published_colour=D02020 gtk_colour=2040D0 hicolor_colour=E0C000
theme() {
  local dir="$XDG_DATA_HOME/icons/$1"
  mkdir -p "$dir/32x32/apps"
  printf '[Icon Theme]\nName=%s\nInherits=hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n' "$1" >"$dir/index.theme"
  convert -size 32x32 "xc:#$2" "PNG32:$dir/32x32/apps/theme-probe-tool.png" || gui_fail "cannot make the icon of $1"
}
theme PublishedTheme "$published_colour"
theme GtkTheme "$gtk_colour"
theme hicolor "$hicolor_colour"
printf '[Settings]\ngtk-icon-theme-name=GtkTheme\n' >"$HOME/.config/gtk-3.0/settings.ini"

gui_make_data "$GUI_SESSION_DIR/Data"
printf '/usr/bin/program00\r\n%s\r\n' "$program" >"$GUI_SESSION_DIR/Data/Data00.ini"

# The icon box (32x32 at (162,143) of her window) in one colour, all of it.
icon_is() { [ "$(gui_count 162 143 32 32 "$1")" -eq 1024 ]; }
icon_counts() {
  local colour
  for colour in "$published_colour" "$gtk_colour" "$hicolor_colour"; do printf '%s:%s ' "$colour" "$(gui_count 162 143 32 32 "$colour")"; done
}

# shows_icon COLOUR WHAT: starts her, shows the balloon, marks the program's
# row and checks its icon; then ends her.
shows_icon() {
  gui_start_mascot_ready "$GUI_SESSION_DIR/Data"
  xdotool key F12
  gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
  xdotool key Down
  gui_wait_until 3000 icon_is "$1" || gui_fail "the board does not show the icon of $2 (pixels by colour: $(icon_counts))"
  kill "$MASCOT_PID"
  wait "$MASCOT_PID" 2>/dev/null
}

# Settings of all three types beside the theme's name, as a desktop publishes
# them (xsettingsd sends them ordered by name: these come before it).
cat >"$GUI_SESSION_DIR/xsettingsd.conf" <<'SETTINGS'
Gtk/CursorThemeSize 24
Gtk/FontName "Sans 10"
Gtk/TooltipColour (65535, 61166, 0, 65535)
Net/DoubleClickTime 400
Net/IconThemeName "PublishedTheme"
Xft/DPI 98304
SETTINGS
xsettingsd -c "$GUI_SESSION_DIR/xsettingsd.conf" </dev/null >"$GUI_SESSION_DIR/xsettingsd.log" 2>&1 &
manager=$!
gui_started_pids+=("$manager")
publishes() { dump_xsettings 2>/dev/null | grep -q '^Net/IconThemeName "PublishedTheme"$'; }
gui_wait_until 5000 publishes || gui_fail "xsettingsd did not publish the theme: $(cat "$GUI_SESSION_DIR/xsettingsd.log")"
shows_icon "$published_colour" "the theme xsettingsd publishes"

# The manager gone, its selection has no owner any more.
kill "$manager"
wait "$manager" 2>/dev/null
gui_wait_until 5000 eval '! dump_xsettings >/dev/null 2>&1' || gui_fail "xsettingsd's settings stayed after it ended"
shows_icon "$gtk_colour" "the theme GTK's settings file names"
exit 0

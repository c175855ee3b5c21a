# Sourced by the Windows end-to-end scripts. A menu of the window manager's
# left open (openbox's root menu, after a right-click that found no window of
# hers) holds the pointer and the keyboard: whatever a test types or clicks
# next goes to it. A test section starts with close_stray_menu.

# wm_menu_open: a mapped top-level window without name or class that holds no
# window with a class (a frame holds its client; a menu holds only its items).
wm_menu_open() {
  local id tree
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ && /\(has no name\): \(\)/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    # Read whole before it is searched (an early "grep -q" fails the pipe under pipefail).
    tree=$(xwininfo -id "$id" -tree 2>/dev/null) || continue
    grep -q ': ("' <<<"$tree" || return 0
  done
  return 1
}

# close_stray_menu: closes such a menu with Escape and waits up to 5 s until it
# is gone. It says so, but fails nothing: the step that left it open has failed.
close_stray_menu() {
  wm_menu_open || return 0
  echo "  (a menu of the window manager's was left open: closing it with Escape)"
  xdotool key Escape
  local end=$(($(date +%s%3N) + 5000))
  while wm_menu_open; do
    [ "$(date +%s%3N)" -gt "$end" ] && { echo "  (the menu did not close)"; return 1; }
    sleep 0.05
  done
}

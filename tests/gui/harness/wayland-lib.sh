# Helpers for the tests of her in a Wayland session (or one that says it is),
# sourced after gui-lib.sh. CTest also provides:
#   PORTAL_STAND_IN      the stand-in desktop portal (a Python script)
#   PRIVATE_BUS_CONFIG   the configuration of a session bus that starts nothing
#
# XWayland is rootless: the root window holds no picture of her, so pixels are
# read from her own window (window_probe), in her client coordinates.

readonly WL_NOTICE_TITLE='F12 で吹き出しを出すには'
readonly WL_STAND_IN_PYTHON=/usr/bin/python3  # where python3-dbus is installed

# wl_use_window WINDOW: gui_count and gui_count_dark read that window's own
# pixels from now on.
wl_use_window() {
  MASCOT_WINDOW=$1
  CLIENT_X=0 CLIENT_Y=0
}
gui_count() { "$GUI_TOOLS/window_probe" count "$MASCOT_WINDOW" "$@"; }
gui_count_dark() { "$GUI_TOOLS/window_probe" count-dark "$MASCOT_WINDOW" "$@"; }

# Prints "SHOWN KEY_INSIDE": the pixels her shape keeps, and of them the pure
# green ones (none where the cut-out is right).
wl_cut_out() {
  local shown key _
  read -r shown key _ <<<"$("$GUI_TOOLS/window_probe" cut-out "$MASCOT_WINDOW" "$GUI_GREEN")"
  echo "$shown $key"
}

# wl_later_start ARGS...: the program run again beside the first one, bounded
# in time; fails the test unless it ends with status 0.
wl_later_start() {
  local status=0
  (cd "$MASCOT_DIR" && exec timeout 10 ./mascot "$@") </dev/null >"$MASCOT_DIR/later.out" 2>"$MASCOT_DIR/later.err" ||
    status=$?
  [ "$status" -eq 0 ] || gui_fail "mascot $* ended with status $status: $(cat "$MASCOT_DIR/later.err")"
}

# Whether her notice on binding a key to mascot --toggle is on screen.
wl_notice_shown() { gui_find_window "$MASCOT_PID" "$WL_NOTICE_TITLE" >/dev/null; }

# wl_start_private_bus: a session bus of the test's own, for sessions that do
# not bring one (the X sessions).
wl_start_private_bus() {
  local file="$GUI_SESSION_DIR/bus.address" i
  dbus-daemon --config-file="$PRIVATE_BUS_CONFIG" --nofork --print-address=3 3>"$file" 2>/dev/null &
  gui_started_pids+=("$!")
  for i in $(seq 1 500); do
    read -r DBUS_SESSION_BUS_ADDRESS <"$file" 2>/dev/null && [ -n "$DBUS_SESSION_BUS_ADDRESS" ] && break
    sleep 0.01
  done
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || gui_fail "dbus-daemon did not start"
  export DBUS_SESSION_BUS_ADDRESS
}

# wl_start_portal [MODE]: the stand-in portal on the session bus (modes as
# stand_in_portal.py takes them). Sets PORTAL_LOG, where it logs every call,
# and PORTAL_PID.
wl_start_portal() {
  "$WL_STAND_IN_PYTHON" -c 'import dbus, gi' 2>/dev/null || gui_skip "the stand-in portal needs python3-dbus and python3-gi"
  PORTAL_LOG="$GUI_SESSION_DIR/portal.$RANDOM.log"
  "$WL_STAND_IN_PYTHON" "$PORTAL_STAND_IN" "$PORTAL_LOG" "${1:-accept}" </dev/null >/dev/null 2>"$PORTAL_LOG.stderr" &
  PORTAL_PID=$!
  gui_started_pids+=("$PORTAL_PID")
  # Python with D-Bus and GObject takes its time to start on a busy machine.
  gui_wait_until 15000 grep -q '"ready"' "$PORTAL_LOG" || gui_fail "the stand-in portal did not start: $(cat "$PORTAL_LOG.stderr")"
}

# wl_stop_portal: ends the stand-in portal of wl_start_portal and waits until
# its name is free on the bus again.
wl_stop_portal() {
  kill "$PORTAL_PID" 2>/dev/null
  wait "$PORTAL_PID" 2>/dev/null
  portal_gone() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean false'
  }
  gui_wait_until 5000 portal_gone || gui_fail "the stand-in portal's name is still taken"
}

# wl_portal METHOD [SHORTCUT_ID]: asks the stand-in portal to fire Activated
# (Activate) or close the session (CloseSession); fails the test unless it
# could.
wl_portal() {
  local reply
  reply=$(dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /test "test.StandIn.$1" \
    ${2:+"string:$2"} 2>&1) || gui_fail "the stand-in portal did not answer $1: $reply"
  grep -q 'boolean true' <<<"$reply" || gui_fail "the stand-in portal has no session for $1"
}

# The window the window manager has active, as 0x hex, or 0x0.
wl_active_window() {
  xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'
}
wl_active_is() { [ "$(printf '0x%x' "$(wl_active_window)")" = "$(printf '0x%x' "$1")" ]; }

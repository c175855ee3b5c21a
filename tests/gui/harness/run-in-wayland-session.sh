#!/usr/bin/env bash
# Runs one command in a Wayland session of its own: Weston's headless backend
# with XWayland, in a fresh private runtime folder, and a private D-Bus
# session bus that starts no services (so no desktop portal of this machine
# answers; a test starts its stand-in portal there when it wants one). Exits
# with the command's status; 77 (skip) when Weston, XWayland or dbus-daemon is
# missing. Everything lives in a temporary folder, removed at the end.
#
#   run-in-wayland-session.sh COMMAND [ARGS...]
#
# The command sees WAYLAND_DISPLAY, DISPLAY (XWayland's, read from Weston's
# log), DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, XDG_STATE_HOME and
# GUI_SESSION_DIR (a scratch folder of its own).
set -u

readonly skip_status=77
for tool in weston Xwayland dbus-daemon xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (the Wayland tests need weston, xwayland, dbus-daemon and x11-utils)"
    exit "$skip_status"
  fi
done
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
harness_dir=$(cd "$(dirname "$0")" && pwd)
bus_config="$harness_dir/../../platform/portal/private-bus.conf"

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/mascot-wayland-session.XXXXXX") || exit 1
weston_pid=
bus_pid=

stop_session() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  [ -n "$bus_pid" ] && wait "$bus_pid" 2>/dev/null
  [ -n "$weston_pid" ] && wait "$weston_pid" 2>/dev/null
  rm -rf "$session_dir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "wayland session: $*" >&2
  [ -s "$session_dir/weston.log" ] && sed 's/^/  | /' "$session_dir/weston.log" >&2
  exit 1
}

export XDG_RUNTIME_DIR="$session_dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache" XDG_DATA_HOME="$session_dir/data"
export XDG_STATE_HOME="$session_dir/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export XDG_SESSION_TYPE=wayland

socket=mascot-test
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1024 --height=768 --idle-time=0 \
  >"$session_dir/weston.log" 2>&1 &
weston_pid=$!
display=
for _ in $(seq 1 1000); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$session_dir/weston.log" 2>/dev/null | head -1)
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
  sleep 0.01
done
[ -n "$display" ] || fail "weston did not say on which display XWayland listens"
export WAYLAND_DISPLAY="$socket" DISPLAY="$display"

# XWayland starts at the first X connection; its window manager (Weston's)
# announces itself on the root window once it runs.
wm_ready=
for _ in $(seq 1 1000); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    wm_ready=yes
    break
  fi
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
  sleep 0.01
done
[ -n "$wm_ready" ] || fail "XWayland's window manager did not start"

dbus-daemon --config-file="$bus_config" --nofork --print-address=3 3>"$session_dir/bus" 2>"$session_dir/bus.log" &
bus_pid=$!
for _ in $(seq 1 500); do
  read -r DBUS_SESSION_BUS_ADDRESS <"$session_dir/bus" 2>/dev/null
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && break
  kill -0 "$bus_pid" 2>/dev/null || fail "dbus-daemon did not start"
  sleep 0.01
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "dbus-daemon gave no address"
export DBUS_SESSION_BUS_ADDRESS

export GUI_SESSION_DIR="$session_dir/test"
mkdir -p "$GUI_SESSION_DIR"
"$@"
status=$?
exit "$status"

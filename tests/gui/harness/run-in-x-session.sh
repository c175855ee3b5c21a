#!/usr/bin/env bash
# Runs one command in an X session of its own: a private Xvfb (1024x768, 24-bit)
# on a free display, a fresh auth cookie and openbox as window manager. Exits
# with the command's status; 77 (skip) when Xvfb or openbox is missing.
# Everything lives in a temporary folder, removed at the end whatever happens,
# so that several of these sessions can run side by side.
#
#   run-in-x-session.sh COMMAND [ARGS...]
#
# WM_READY names our wm_ready tool (built with the tests): with it the session
# waits until openbox really takes in windows, not only until it announces
# itself on the root window.
#
# The command sees DISPLAY, XAUTHORITY and GUI_SESSION_DIR (a scratch folder
# of its own inside the session's temporary folder).
set -u

readonly skip_status=77
for tool in Xvfb xauth openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (the GUI tests need xvfb, xauth, openbox and x11-utils)"
    exit "$skip_status"
  fi
done
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/mascot-x-session.XXXXXX") || exit 1
xvfb_pid=
openbox_pid=

stop_session() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$openbox_pid" ] && wait "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$session_dir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "x session: $*" >&2
  for log in "$session_dir"/xvfb.log "$session_dir"/openbox.log; do
    [ -s "$log" ] && sed 's/^/  | /' "$log" >&2
  done
  exit 1
}

# A fresh cookie. The server accepts every cookie in its -auth file, whatever
# display the entry names; clients find it under the display number once known.
export XAUTHORITY="$session_dir/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || fail "cannot write the auth file"

# Xvfb writes the display number it picked to the -displayfd descriptor.
display_file="$session_dir/display"
: >"$display_file"  # there to be read before Xvfb's shell has opened it
Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -nolisten tcp -screen 0 1024x768x24 \
  3>"$display_file" >"$session_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=
# Up to 30 s while Xvfb runs: on a loaded machine it has taken more than 5 s.
for _ in $(seq 1 3000); do
  read -r display_number <"$display_file" 2>/dev/null
  [ -n "$display_number" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
  sleep 0.01
done
[ -n "$display_number" ] || fail "Xvfb gave no display number"
export DISPLAY=":$display_number"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "cannot write the auth file"

# openbox with its default settings, not those of whoever runs the tests.
export XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache" XDG_DATA_HOME="$session_dir/data"
export XDG_RUNTIME_DIR="$session_dir/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
openbox_pid=$!
wm_ready=
for _ in $(seq 1 500); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    wm_ready=yes
    break
  fi
  kill -0 "$openbox_pid" 2>/dev/null || fail "openbox did not start"
  sleep 0.01
done
[ -n "$wm_ready" ] || fail "openbox did not take over the screen"
if [ -n "${WM_READY:-}" ]; then
  "$WM_READY" 10 || fail "openbox does not take in windows"
fi

export GUI_SESSION_DIR="$session_dir/test"
mkdir -p "$GUI_SESSION_DIR"
"$@"
status=$?
exit "$status"

#!/usr/bin/env bash
# Without an X server to reach she says why in a line of her own and ends
# with status 1: no message of Qt's before it, no core dump.
source "$GUI_LIB"

gui_make_data "$GUI_SESSION_DIR/Data"
# A display number no server listens on. Far above the numbers the X servers
# of the other tests take (each the first one free), so that none of them can
# start on it while she tries to connect.
free=$((60000 + $$ % 5000))
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# "how DISPLAY is set" and the line she prints.
cases=(
  "unset|mascot: X サーバーに接続できません (DISPLAY が設定されていません)"
  ":$free|mascot: X サーバーに接続できません (DISPLAY=:$free)"
)
for case in "${cases[@]}"; do
  display=${case%%|*} expected=${case#*|}
  settings=(-u WAYLAND_DISPLAY -u XDG_SESSION_TYPE)
  if [ "$display" = unset ]; then settings+=(-u DISPLAY); else settings+=(DISPLAY="$display"); fi
  settings+=(QT_QPA_PLATFORM=xcb)
  status=0
  (cd "$GUI_SESSION_DIR" && exec env "${settings[@]}" timeout 10 "$MASCOT_PROGRAM") </dev/null >/dev/null \
    2>"$GUI_SESSION_DIR/stderr" || status=$?
  [ "$status" -eq 1 ] || gui_fail "with DISPLAY $display she ended with status $status, not 1"
  [ "$(cat "$GUI_SESSION_DIR/stderr")" = "$expected" ] ||
    gui_fail "with DISPLAY $display her stderr is not just \"$expected\": $(cat "$GUI_SESSION_DIR/stderr")"
done
echo "both cases ended with status 1 and her line alone"

#!/usr/bin/env bash
# Long run of her under real X input, to see that nothing she holds grows.
#
#   scripts/soak.sh [PASSES]        (default 10000 passes, about 17 minutes)
#
# Runs in a private X session (Xvfb + openbox, from tests/gui/harness) with a
# Data folder of its own whose list has entries with icons (xterm's desktop
# entry, a Windows .ico file) and a harmless script of ours as its first two
# entries. Round after round it uses her as a user would:
#   - F12 shows the balloon; Down 12 times (the marker walks the page, scrolls,
#     and the icon on her board changes) and Up 13 times back to the top;
#   - a desktop entry is dragged from another window and dropped on the
#     balloon; the add-entry dialog opens and is closed by キャンセル;
#   - one Down puts the marker on the script's row; Enter starts the script
#     (it only writes a line to a file) every other round, F12 hides the
#     balloon in the others. Enter is pressed only when the screen shows the
#     marker on the first or second row and no icon on her board, the script's
#     place; else F12 hides the balloon;
#   - her menu (right click) opens the settings dialog, closed by キャンセル
#     or by 設定 in turn;
#   - she is dragged a few pixels, to the right and back in turn;
#   - every third round her hidden picture is rewritten in place.
#
# At the start, every 60 s and at the end it prints her resident memory (VmRSS,
# and its peak VmHWM), open file descriptors, threads, child processes and the
# X resources of her connections (xrestop), and the calls counted in her
# process: passes, picture decodes and shape rebuilds (perf probes, as root;
# without them the passes are estimated from the time). The samples are kept
# in soak.csv in the current folder (SOAK_LOG names another file).
#
# MASCOT_BUILD_DIR names the build folder to use (see bench/idle/measure-lib.sh).
set -u
source "$(dirname "$0")/../bench/idle/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo

target_passes=${1:-10000}
log=${SOAK_LOG:-$PWD/soak.csv}
readonly key_gap=0.2 sample_every_s=60

# --- Her Data folder ---------------------------------------------------------
work=$GUI_SESSION_DIR
mkdir -p "$work/bin" "$work/icons"
launches=$work/launches
: >"$launches"
printf '#!/bin/sh\necho started >>%s\n' "$launches" >"$work/bin/started.sh"
chmod +x "$work/bin/started.sh"
convert -size 32x32 xc:'#3080F0' -fill '#F0F000' -draw 'circle 16,16 16,4' "ico:$work/icons/board.ico" ||
  gui_fail "cannot make the .ico file"
gui_make_data "$work/Data" 0
# Every entry but the script has an icon, so that an empty board tells the
# script's row whatever page a merged key press has left the list on.
entries=(
  "$work/bin/started.sh" "$work/bin/started.sh" /usr/bin/xterm "$work/icons/board.ico" /usr/bin/xterm
  "$work/icons/board.ico" /usr/bin/xterm "$work/icons/board.ico" /usr/bin/xterm "$work/icons/board.ico"
  /usr/bin/xterm "$work/icons/board.ico" /usr/bin/xterm "$work/icons/board.ico"
)
printf '%s\r\n' "${entries[@]}" >"$work/Data/Data00.ini"

# --- Readings ------------------------------------------------------------------
counts_file=$work/calls.csv
counting=no
started_ms=$(gui_now_ms)

passes_so_far() {
  if [ "$counting" = yes ]; then
    measure_probe_count "$counts_file" passes
  else
    echo $((($(gui_now_ms) - started_ms) / 101))  # a pass lasts at least 101 ms
  fi
}

# One sample: a line on the screen and one in the log.
sample() {
  local label=$1 elapsed passes rss hwm fds threads x calls
  elapsed=$((($(gui_now_ms) - started_ms) / 1000))
  passes=$(passes_so_far)
  rss=$(measure_status "$MASCOT_PID" VmRSS)
  hwm=$(measure_status "$MASCOT_PID" VmHWM)
  fds=$(measure_fds "$MASCOT_PID")
  threads=$(measure_status "$MASCOT_PID" Threads)
  x=$(measure_x_resources "$MASCOT_PID")
  calls=$([ "$counting" = yes ] && measure_probe_counts "$counts_file" || echo "calls not counted")
  printf '%-6s t=%4ss passes=%-6s VmRSS=%s kB VmHWM=%s kB fds=%s threads=%s %s; %s; X: %s\n' \
    "$label" "$elapsed" "$passes" "$rss" "$hwm" "$fds" "$threads" "$(measure_children "$MASCOT_PID")" "$calls" "$x"
  printf '%s,%s,%s,%s,%s,%s,%s,%s\n' "$label" "$elapsed" "$passes" "$rss" "$hwm" "$fds" "$threads" "$x" >>"$log"
}

# --- One round of use ------------------------------------------------------------
press() {
  xdotool key "$1"
  sleep "$key_gap"
}

press_times() {
  local i
  for ((i = 0; i < $2; i++)); do press "$1"; done
}

# The settings dialog from her menu, closed by one of its buttons (client
# places of キャンセル and 設定 in the dialog).
settings_round() {
  local button=$1 dialog x y
  measure_menu_choose 1
  dialog=$(gui_wait_window "$MASCOT_PID" 設定 3000) || gui_fail "the settings dialog did not open"
  gui_client_origin "$dialog"
  if [ "$button" = cancel ]; then x=$((CLIENT_X + 260)) y=$((CLIENT_Y + 96)); else x=$((CLIENT_X + 252)) y=$((CLIENT_Y + 64)); fi
  gui_click "$x" "$y"
  gui_wait_until 3000 eval '! gui_find_window "$MASCOT_PID" 設定 >/dev/null' ||
    gui_fail "the settings dialog did not close with its $button button"
  measure_find_her
}

drag_round() {
  local dx=$1 x y i
  read -r x y < <(measure_her_corner)
  xdotool mousemove --sync "$x" "$y" mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((x + i * dx)) "$y"
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.1
  measure_find_her
}

# The marker's top on the balloon as the screen shows it (17 is the place
# above the first row that Up reaches before it scrolls, 182 the one below
# the last); nothing when it is not seen.
marker_top() {
  local top
  for top in 17 32 47 62 77 92 107 122 137 152 167 182; do
    if [ "$(gui_count 10 "$top" 8 8 "$GUI_MARKER")" -ge 48 ]; then
      echo "$top"
      return
    fi
  done
}

# Walks the marker to the first or second row, where the script is listed.
marker_to_script() {
  local top tries
  for ((tries = 0; tries < 24; tries++)); do
    top=$(marker_top)
    case $top in
      32 | 47) return 0 ;;
      17) press Down ;;
      *) press Up ;;
    esac
  done
  return 1
}

# Her board shows no icon: the whole 32x32 icon box is the board's brown.
board_is_empty() {
  [ "$(gui_count 162 143 32 32 82320F)" -ge 1000 ]
}

# A file dragged from the drag source and dropped on the shown balloon opens
# the add-entry dialog; its キャンセル closes it (client place in the dialog).
drop_round() {
  local from_x=$((drag_rect[0] + 20)) from_y=$((drag_rect[1] + 20)) to_x=$((HER_X + 72)) to_y=$((HER_Y + 110)) i dialog
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((from_x + (to_x - from_x) * i / 10)) $((from_y + (to_y - from_y) * i / 10))
    sleep 0.03
  done
  sleep 0.1
  xdotool mouseup 1
  dialog=$(gui_wait_window "$MASCOT_PID" ファイルの追加 3000) || {
    failures=$((failures + 1))
    echo "round $round: the drop opened no add-entry dialog" >&2
    return
  }
  drops=$((drops + 1))
  gui_client_origin "$dialog"
  gui_click $((CLIENT_X + 316)) $((CLIENT_Y + 68))
  gui_wait_until 3000 eval '! gui_find_window "$MASCOT_PID" ファイルの追加 >/dev/null' ||
    gui_fail "the add-entry dialog did not close with キャンセル"
  measure_find_her
}

# Every third round her hidden picture is rewritten in place (truncated and
# written again, as a plain cp or an image editor saves), in one of two
# colours in turn: she must read it half-written now and then and go on.
gui_make_picture "$work/T_2.first" "$GUI_HIDDEN_PICTURE"
gui_make_picture "$work/T_2.other" 50A0A0
picture_round() {
  local source=$work/T_2.first
  ((round % 2 == 0)) && source=$work/T_2.other
  cp "$source" "$work/Data/T_2.bmp"
}

round=0 enter_presses=0 failures=0 drops=0
use_round() {
  round=$((round + 1))
  press F12
  gui_wait_until 2000 gui_balloon_is shown || { failures=$((failures + 1)); echo "round $round: F12 did not show the balloon" >&2; }
  press_times Down 12
  press_times Up 13
  [ "$dropping" = yes ] && drop_round
  press Down
  if ((round % 2 == 0)) && marker_to_script && board_is_empty; then
    press Return
    enter_presses=$((enter_presses + 1))
  else
    press F12
  fi
  gui_wait_until 2000 gui_balloon_is hidden || { failures=$((failures + 1)); echo "round $round: the balloon did not hide" >&2; }
  if ((round % 2 == 0)); then settings_round set; else settings_round cancel; fi
  if ((round % 2 == 0)); then drag_round -3; else drag_round 3; fi
  if ((round % 3 == 0)); then picture_round; fi
}

# The drag source: a small window at the lower left that drags a desktop entry.
dropping=no drag_rect=(16 700 48 48)
if [ -x "$GUI_TOOLS/drag_source" ]; then
  cp /usr/share/applications/debian-xterm.desktop "$work/dropped.desktop" 2>/dev/null ||
    printf '[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nIcon=mini.xterm\n' >"$work/dropped.desktop"
  "$GUI_TOOLS/drag_source" "$work/drags" "${drag_rect[@]}" files "$work/dropped.desktop" </dev/null >/dev/null 2>&1 &
  gui_started_pids+=("$!")
  gui_wait_until 5000 grep -q '^ready' "$work/drags" && dropping=yes
fi
[ "$dropping" = yes ] || echo "no drag source: files are not dropped" >&2

# --- The run -----------------------------------------------------------------------
echo "label,elapsed_s,passes,vmrss_kb,vmhwm_kb,fds,threads,x_resources" >"$log"
measure_start_her "$work/Data"
measure_probe_start "$MASCOT_DIR/mascot" "$MASCOT_PID" "$counts_file" && counting=yes
started_ms=$(gui_now_ms)
sample start
next_sample=$(($(gui_now_ms) + sample_every_s * 1000))
while (($(passes_so_far) < target_passes)); do
  kill -0 "$MASCOT_PID" 2>/dev/null || gui_fail "she ended during round $round"
  use_round
  if (($(gui_now_ms) >= next_sample)); then
    sample "r$round"
    next_sample=$(($(gui_now_ms) + sample_every_s * 1000))
  fi
done
sleep 1
sample end
echo "rounds: $round; Enter pressed $enter_presses times, the script started $(wc -l <"$launches") times;" \
  "add-entry dialogs opened by drops: $drops; rounds where she did not follow: $failures"
measure_probe_stop
measure_quit
echo "her exit status: $MASCOT_STATUS; the samples are in $log"

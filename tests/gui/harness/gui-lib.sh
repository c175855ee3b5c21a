# Helpers for the mascot's GUI tests, sourced by each test script. The script
# runs inside run-in-x-session.sh, which provides DISPLAY, XAUTHORITY and
# GUI_SESSION_DIR; CTest provides:
#   MASCOT_PROGRAM   the built program (build's bin/mascot)
#   GUI_TOOLS        the folder with screen_probe and click_recorder
#   GUI_FAILURES     where a screenshot of the screen is kept when a test fails
#
# Colours are RRGGBB; coordinates are screen pixels unless a name says client.

set -u

readonly GUI_GREEN=00FF00
readonly GUI_BELOW=2040C0          # the click recorder's window below her
# Without geometry the recorder covers the 1024x768 screen but for 8 pixels at
# the right and the bottom.
readonly GUI_BELOW_RIGHT=1016 GUI_BELOW_BOTTOM=760
readonly GUI_BALLOON_FILL=FFCA88   # the balloon's light peach
readonly GUI_BALLOON_EDGE=8D3E15   # the balloon's dark brown outline
readonly GUI_MARKER=FF80FF         # the cursor marker
readonly GUI_HER_WIDTH=227         # her window's width
# Test pictures: one flat colour each, with a 20x20 green hole at (10,10).
readonly GUI_SHOWN_PICTURE=C83C50
readonly GUI_HIDDEN_PICTURE=8C28B4

gui_started_pids=()
gui_test_name=$(basename "$0" .sh)
gui_test_shell=$BASHPID

# gui_running PID: succeeds while that process, started in the background
# by the test's shell, still runs. The shell takes in a child's end at once,
# and from then on its number is free for any new process of the machine
# (numbers wrap around within minutes on a busy one), so "kill -0 PID" may
# find a stranger; the shell's own list of running jobs does not.
gui_running() {
  local pid
  for pid in $(jobs -rp); do
    [ "$pid" = "$1" ] && return 0
  done
  return 1
}

# Ends what the test started and still runs; only in the test's own shell, not
# in the subshells of $(...) that may run the exit trap too.
gui_stop_started() {
  local pid
  [ "$BASHPID" = "$gui_test_shell" ] || return 0
  for pid in "${gui_started_pids[@]}"; do gui_running "$pid" && kill "$pid" 2>/dev/null; done
  for pid in "${gui_started_pids[@]}"; do wait "$pid" 2>/dev/null; done
  gui_started_pids=()
}
trap gui_stop_started EXIT

gui_skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Ends the test as failed, keeping a screenshot and the program's stderr.
gui_fail() {
  echo "FAILED: $*" >&2
  if [ -n "${GUI_FAILURES:-}" ] && command -v import >/dev/null 2>&1; then
    mkdir -p "$GUI_FAILURES"
    import -window root "$GUI_FAILURES/$gui_test_name.png" 2>/dev/null &&
      echo "screenshot: $GUI_FAILURES/$gui_test_name.png" >&2
  fi
  if [ -n "${MASCOT_DIR:-}" ] && [ -s "$MASCOT_DIR/stderr" ]; then
    echo "the program's stderr:" >&2
    sed 's/^/  | /' "$MASCOT_DIR/stderr" >&2
  fi
  [ -n "${MASCOT_PID:-}" ] && gui_describe_program >&2
  exit 1
}

# What a failure report needs besides the screenshot: whether she still runs
# (or how she ended), and her windows with the stacking order of the screen.
gui_describe_program() {
  local status id
  if gui_running "$MASCOT_PID"; then
    echo "the program still runs"
  else
    wait "$MASCOT_PID" 2>/dev/null
    status=$?
    if ((status > 128)); then
      echo "the program ended on signal $((status - 128))"
    else
      echo "the program ended with status $status"
    fi
  fi
  for id in $(xdotool search --all --pid "$MASCOT_PID" 2>/dev/null); do
    echo "her window $(printf 0x%x "$id"): $(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Map State: //p; s/^ *Absolute upper-left [XY]: *//p' | paste -sd' ')"
  done
  [ -n "${RECORDER_WINDOW:-}" ] && echo "the click recorder's window: $RECORDER_WINDOW"
  echo "stacking, bottom first: $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/^.*# //')"
}

gui_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || gui_skip "$tool is not installed"
  done
  [ -x "${MASCOT_PROGRAM:-}" ] || gui_fail "the program is not built: ${MASCOT_PROGRAM:-MASCOT_PROGRAM unset}"
  [ -x "$GUI_TOOLS/screen_probe" ] || gui_fail "screen_probe is not built"
}

gui_now_ms() { date +%s%3N; }

# gui_wait_until LIMIT_MS COMMAND...: runs the command every 10 ms until it
# succeeds (returns 0) or the time is up (returns 1).
gui_wait_until() {
  local limit=$1
  shift
  local end=$(($(gui_now_ms) + limit))
  until "$@"; do
    [ "$(gui_now_ms)" -gt "$end" ] && return 1
    sleep 0.01
  done
}

# gui_make_picture FILE RRGGBB: a 66x128 character picture of that colour with
# the green hole, as an uncompressed 24-bit Windows bitmap.
gui_make_picture() {
  convert -size 66x128 "xc:#$2" -fill "#$GUI_GREEN" -draw 'rectangle 10,10 29,29' \
    -type TrueColor "BMP3:$1" || gui_fail "cannot make the picture $1"
}

# gui_make_data DIR [ENTRIES]: a Data folder with a launch list of that many
# entries (default 12) and the two test pictures.
gui_make_data() {
  local dir=$1 entries=${2:-12} i
  mkdir -p "$dir"
  : >"$dir/Data00.ini"
  for ((i = 0; i < entries; i++)); do
    printf '/usr/bin/program%02d\r\n' "$i" >>"$dir/Data00.ini"
  done
  gui_make_picture "$dir/T_1.bmp" "$GUI_SHOWN_PICTURE"
  gui_make_picture "$dir/T_2.bmp" "$GUI_HIDDEN_PICTURE"
}

# gui_start_mascot DATA_DIR: copies the program and the Data folder into a
# folder of their own and starts it there. Sets MASCOT_DIR and MASCOT_PID.
gui_start_mascot() {
  MASCOT_DIR=$(mktemp -d "$GUI_SESSION_DIR/mascot.XXXXXX")
  cp "$MASCOT_PROGRAM" "$MASCOT_DIR/mascot"
  cp -r "$1" "$MASCOT_DIR/Data"
  (cd "$MASCOT_DIR" && exec ./mascot) </dev/null >"$MASCOT_DIR/stdout" 2>"$MASCOT_DIR/stderr" &
  MASCOT_PID=$!
  gui_started_pids+=("$MASCOT_PID")
}

# gui_start_mascot_ready DATA_DIR: starts her (gui_start_mascot) and waits
# until her first pass has laid her out hidden. Sets MASCOT_WINDOW, CLIENT_X
# and CLIENT_Y as well.
gui_start_mascot_ready() {
  gui_start_mascot "$1"
  MASCOT_WINDOW=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
  gui_client_origin "$MASCOT_WINDOW"
  gui_wait_hidden_state
}

# The viewable window of that process with that name, if there is one.
gui_find_window() {
  local pid=$1 name=$2 id
  for id in $(xdotool search --all --pid "$pid" --name "^$name\$" 2>/dev/null); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# How many of her windows are shown, whichever process they belong to.
gui_viewable_forms() {
  local id count=0
  for id in $(xdotool search --all --name '^Form1$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && count=$((count + 1))
  done
  echo "$count"
}

# gui_wait_window PID NAME [LIMIT_MS]: prints the window's id once it is shown.
gui_wait_window() {
  local pid=$1 name=$2 limit=${3:-5000} end id
  end=$(($(gui_now_ms) + limit))
  while :; do
    id=$(gui_find_window "$pid" "$name") && {
      echo "$id"
      return 0
    }
    gui_running "$pid" || return 1
    [ "$(gui_now_ms)" -gt "$end" ] && return 1
    sleep 0.02
  done
}

# gui_client_origin WINDOW: sets CLIENT_X and CLIENT_Y to the screen position
# of the window's client area.
gui_client_origin() {
  local info
  info=$(xwininfo -id "$1") || gui_fail "no window $1"
  CLIENT_X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  CLIENT_Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
}

# gui_count X Y W H RRGGBB (client coordinates of her window): pixels of
# exactly that colour.
gui_count() {
  "$GUI_TOOLS/screen_probe" count $((CLIENT_X + $1)) $((CLIENT_Y + $2)) "$3" "$4" "$5"
}
gui_count_dark() {
  "$GUI_TOOLS/screen_probe" count-dark $((CLIENT_X + $1)) $((CLIENT_Y + $2)) "$3" "$4"
}
# gui_count_at_least N X Y W H RRGGBB: succeeds when there are N or more.
gui_count_at_least() {
  local n=$1
  shift
  [ "$(gui_count "$@")" -ge "$n" ]
}

# The row (0-9) her cursor marker is drawn on (an 8x8 square at x 10, rows
# 15 pixels apart from y 32), "above" or "below" for the step just past the
# first or the last row, where no row is marked, or "none".
gui_marker_row() {
  local r
  for r in 0 1 2 3 4 5 6 7 8 9 -1 10; do
    if [ "$(gui_count 10 $((32 + 15 * r)) 8 8 "$GUI_MARKER")" -eq 64 ]; then
      case $r in -1) echo above ;; 10) echo below ;; *) echo "$r" ;; esac
      return
    fi
  done
  echo none
}
# gui_marker_on ROW: succeeds when the marker is drawn on that row.
gui_marker_on() { [ "$(gui_marker_row)" = "$1" ]; }

# gui_start_recorder FILE [X Y W H [RRGGBB]]: a plain window that takes the
# focus and records the clicks and keys it gets. Sets RECORDER_WINDOW to its id.
gui_start_recorder() {
  local file=$1
  shift
  "$GUI_TOOLS/click_recorder" "$file" "$@" </dev/null >/dev/null 2>"$file.stderr" &
  gui_started_pids+=("$!")
  gui_wait_until 5000 grep -q '^ready' "$file" || gui_fail "the click recorder did not get the focus"
  RECORDER_WINDOW=$(sed -n 's/^ready //p' "$file")
}

# gui_click X Y (screen): a real left click, the pointer moved there first.
gui_click() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# The state her balloon is in on screen: shown (its peach fill shows) or hidden.
gui_balloon_state() {
  if [ "$(gui_count 0 0 144 192 "$GUI_BALLOON_FILL")" -gt 1000 ]; then echo shown; else echo hidden; fi
}
gui_balloon_is() { [ "$(gui_balloon_state)" = "$1" ]; }

# The hidden state after the first pass: her hidden picture in the corner.
gui_wait_hidden_state() {
  gui_wait_until "${1:-3000}" gui_count_at_least 500 188 150 29 51 "$GUI_HIDDEN_PICTURE" ||
    gui_fail "the first pass did not put her in the corner"
}

# gui_handled WINDOW: waits until the program of that window has read every
# event the server sent it so far (a ping answered, window_ping). A fence
# between pointer motions that must not be read as one, and before a check
# that an input changed nothing.
gui_handled() {
  "$GUI_TOOLS/window_ping" "$1" 5 || gui_fail "window $1 did not answer a ping: its program is stuck or gone"
}

# gui_window_position WINDOW: prints "X Y", the screen position of the
# window's client area.
gui_window_position() {
  xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd' '
}

# gui_window_at WINDOW X Y: succeeds when the client area is there.
gui_window_at() { [ "$(gui_window_position "$1")" = "$2 $3" ]; }

# gui_click_client X Y [BUTTON]: a click at those client coordinates of her
# window (CLIENT_X, CLIENT_Y).
gui_click_client() {
  xdotool mousemove --sync $((CLIENT_X + $1)) $((CLIENT_Y + $2)) click "${3:-1}"
}

# The program's pop-up menu on screen, if one is shown: a viewable
# override-redirect window of the mascot's window class. Prints
# "ID X Y W H" (screen).
gui_find_menu() {
  local id info
  for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("mascot" "mascot").*/\1/p'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    echo "$id $(sed -n 's/^ *Absolute upper-left [XY]: *//p; s/^ *Width: *//p; s/^ *Height: *//p' <<<"$info" | paste -sd' ')"
    return 0
  done
  return 1
}
gui_no_menu() { ! gui_find_menu >/dev/null; }

# gui_open_menu X Y (screen): a right click there, and the menu it opens. Sets
# MENU_WINDOW, MENU_X, MENU_Y, MENU_W and MENU_H.
gui_open_menu() {
  local found
  xdotool mousemove --sync "$1" "$2" click 3
  gui_wait_until 2000 gui_find_menu >/dev/null || return 1
  found=$(gui_find_menu) || return 1
  read -r MENU_WINDOW MENU_X MENU_Y MENU_W MENU_H <<<"$found"
}

# gui_choose_menu_item N: a click on item N (0 for 設定, 1 for 終了) of the
# menu that gui_open_menu opened; each item takes half of its height.
gui_choose_menu_item() {
  xdotool mousemove --sync $((MENU_X + MENU_W / 2)) $((MENU_Y + MENU_H * (2 * $1 + 1) / 4)) click 1
}

# gui_open_settings X Y (screen): the menu opened there and 設定 chosen;
# sets DIALOG_WINDOW, DIALOG_X and DIALOG_Y (its client area) once it shows.
gui_open_settings() {
  gui_open_menu "$1" "$2" || gui_fail "a right click at ($1,$2) did not open the menu"
  gui_choose_menu_item 0
  DIALOG_WINDOW=$(gui_wait_window "$MASCOT_PID" '設定' 3000) || gui_fail "設定 in the menu did not show the settings dialog"
  read -r DIALOG_X DIALOG_Y <<<"$(gui_window_position "$DIALOG_WINDOW")"
}

# gui_click_dialog X Y: a left click at those client coordinates of the dialog
# that DIALOG_X and DIALOG_Y locate.
gui_click_dialog() {
  xdotool mousemove --sync $((DIALOG_X + $1)) $((DIALOG_Y + $2)) click 1
}

# gui_window_gone PID NAME: succeeds when the process shows no such window.
gui_window_gone() { ! gui_find_window "$1" "$2" >/dev/null; }

# gui_drop_source_away: places the drag source of gui_drop, a small window, in
# the screen corner farthest from her window (CLIENT_X, CLIENT_Y).
gui_drop_source_away() {
  GUI_DROP_SOURCE_X=20 GUI_DROP_SOURCE_Y=20
  ((CLIENT_X < 400)) && GUI_DROP_SOURCE_X=944
  ((CLIENT_Y < 300)) && GUI_DROP_SOURCE_Y=688
}

# gui_drop X Y KIND VALUES... (X Y client coordinates of her window): a real
# drag and drop of that data (KIND files, urls or text, as drag_source takes
# them) from the drag source window, released there. The pointer travels to a
# point just right of her window and then jumps to the target, so that the one
# drag position she answers is the target itself; the release waits for her
# answer (the source's "over" line). Fails unless the drag source sees the
# drop taken. The target reads the data from the source after the release, so
# each source runs on until the next drop.
gui_drop_pid=
gui_drop() {
  local x=$((CLIENT_X + $1)) y=$((CLIENT_Y + $2)) out="$GUI_SESSION_DIR/drag.$RANDOM" i
  shift 2
  [ -x "$GUI_TOOLS/drag_source" ] || gui_fail "drag_source is not built"
  if [ -n "$gui_drop_pid" ]; then
    kill "$gui_drop_pid" 2>/dev/null
    wait "$gui_drop_pid" 2>/dev/null
  fi
  : >"$out"
  "$GUI_TOOLS/drag_source" "$out" "$GUI_DROP_SOURCE_X" "$GUI_DROP_SOURCE_Y" 60 60 "$@" </dev/null >/dev/null 2>"$out.stderr" &
  gui_drop_pid=$!
  gui_started_pids+=("$gui_drop_pid")
  gui_wait_until 5000 grep -q '^ready$' "$out" || gui_fail "the drag source did not show"
  local from_x=$((GUI_DROP_SOURCE_X + 30)) from_y=$((GUI_DROP_SOURCE_Y + 30))
  local beside_x=$((CLIENT_X + GUI_HER_WIDTH + 8))
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((from_x + (beside_x - from_x) * i / 10)) $((from_y + (y - from_y) * i / 10))
  done
  xdotool mousemove --sync "$x" "$y"
  gui_wait_until 3000 grep -q '^over ' "$out" || gui_fail "she did not answer the drag over ($1, $2)"
  xdotool mouseup 1
  gui_wait_until 3000 grep -q '^dropped' "$out" || gui_fail "the drag did not end"
  local result
  result=$(sed -n 's/^dropped //p' "$out")
  [ "$result" = copy ] || gui_fail "she did not take the drop of $* ($result)"
}

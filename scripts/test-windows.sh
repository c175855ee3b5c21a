#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64, makes the
# release zip (scripts/package-windows.sh) and runs everything under Wine,
# inside a private X session (Xvfb + openbox):
#   - every *_tests.exe of the build, in a fresh prefix, then again in a fresh
#     Japanese one (ja_JP.UTF-8: code page 932 is the system's narrow code page);
#   - the program as a user gets it: the release zip unpacked into a fresh
#     prefix and its mascot.exe started there. She appears with her green
#     see-through, F12 shows the balloon, Down moves the marker, "終了" from her
#     right-click menu ends her;
#   - the same zip in a fresh Japanese prefix (ja_JP.UTF-8: code page 932, a
#     Japanese font), unpacked into a folder with a Japanese name, with a list
#     in code page 932: the balloon shows the names as the test draws them,
#     Enter starts C:\Windows\notepad.exe, and a shortcut to a Japanese target
#     dropped on the balloon appends exactly the code-page-932 bytes of its
#     path to the list.
# Prints "N passed, N failed, N skipped, N expected failures" and exits
# non-zero when something failed.
#
#   scripts/test-windows.sh            build, then test
#   scripts/test-windows.sh --no-build test what build/windows and build/packages hold
# MASCOT_SKIP_TEST_PROGRAMS=1 leaves out the *_tests.exe programs.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="$root/build/windows"
bin_dir="$build_dir/bin"
mkdir -p "$root/build"

if [ "${1:-}" != "--inside" ]; then
  build_failed=0
  if [ "${1:-}" != "--no-build" ]; then
    echo "=== Cross-building for Windows ==="
    cmake --preset windows >"$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; echo "0 passed, 1 failed"; exit 1; }
    # Keep going past a target that does not build, so the others are still tested.
    if ! cmake --build --preset windows -j "$(nproc)" -- -k >"$build_dir.build.log" 2>&1; then
      grep -E "error|Error" "$build_dir.build.log" | head -20
      build_failed=1
    fi
    echo "=== Making the release zip ==="
    if ! bash "$root/scripts/package-windows.sh" >"$root/build/windows-package.log" 2>&1; then
      tail -20 "$root/build/windows-package.log"
      build_failed=1
    fi
  fi
  export MASCOT_BUILD_FAILED=$build_failed
  exec bash "$root/tests/gui/harness/run-in-x-session.sh" bash "$0" --inside
fi

# ---- Inside the X session: DISPLAY, XAUTHORITY and GUI_SESSION_DIR are set. ----
passed=0
failed=0
skipped=0
expected=0
pass() { passed=$((passed + 1)); echo "PASS: $*"; }
# A failure keeps a picture of the screen in build/windows/failures/ (or
# MASCOT_FAILURES_DIR).
failures_dir="${MASCOT_FAILURES_DIR:-$build_dir/failures}"
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
  mkdir -p "$failures_dir"
  import -window root "$failures_dir/failure-$failed.png" 2>/dev/null && echo "  screen: $failures_dir/failure-$failed.png"
  # With her own output and the windows on the screen, to tell whether she ended or her window was lost.
  cp "$GUI_SESSION_DIR/mascot.log" "$failures_dir/mascot-$failed.log" 2>/dev/null
  xwininfo -root -tree >"$failures_dir/windows-$failed.txt" 2>&1
}
skip() { skipped=$((skipped + 1)); echo "SKIP: $*"; }
# check NAME MESSAGE COMMAND...: a pass or a failure, but a check named in
# expected_failures is known to fail until a fix lands: its failure is
# reported (XFAIL) and not counted as one, and its passing is pointed out.
# None is known today.
expected_failures=" "
check() {
  local name=$1 message=$2
  shift 2
  if "$@"; then
    pass "$message"
    [[ $expected_failures == *" $name "* ]] && echo "XPASS: \"$name\" passes now: take it out of expected_failures"
  elif [[ $expected_failures == *" $name "* ]]; then
    expected=$((expected + 1))
    echo "XFAIL: $message (expected to fail: $name)"
  else
    fail "$message"
  fi
}
[ "${MASCOT_BUILD_FAILED:-0}" = 1 ] && fail "the cross build or the zip had errors (see build/windows.build.log, build/windows-package.log)"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
shopt -s nullglob

now_ms() { date +%s%3N; }
# How long she may take to answer a key, a command or a click on the screen.
# She answers at once when the machine is idle; how fast she is, is measured in
# bench/, and this only bounds a wait on a loaded machine.
readonly answer_ms=10000
# wait_until LIMIT_MS COMMAND...: runs the command every 20 ms until it
# succeeds (0) or the time is up (1).
wait_until() {
  local end=$(($(now_ms) + $1))
  shift
  until "$@"; do
    [ "$(now_ms)" -gt "$end" ] && return 1
    sleep 0.02
  done
}

source "$root/tests/windows/stray_menu.sh"
source "$root/tests/windows/own_jobs.sh"
# new_prefix DIR: a fresh Wine prefix there, made in the current locale; the
# section that makes it starts with no menu left open by the one before.
# What wineboot says is shown when it fails (a full disk, a display that is gone).
new_prefix() {
  close_stray_menu
  export WINEPREFIX=$1
  local log="$GUI_SESSION_DIR/wineboot-$(basename "$1").log"
  wineboot -i >"$log" 2>&1 && return
  local status=$?
  echo "  wineboot -i ended with status $status:"
  tail -5 "$log" | sed 's/^/  | /'
  return "$status"
}
end_prefix() { wineserver -k 2>/dev/null; }

# japanese_locale: the ja_JP.UTF-8 locale a Japanese prefix is made in is there.
japanese_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }
# has_code_page_932: the current prefix's ANSI code page is the Japanese 932.
has_code_page_932() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null | tr -d '\r' | grep -q '932'
}

# --- The test programs, in a prefix of their own. ---
# test_programs [PREFIX [CHECK...]]: PREFIX names its folder; CHECK, a command,
# runs in the new prefix before the programs.
test_programs() {
  local prefix=${1:-wine-tests}
  new_prefix "$GUI_SESSION_DIR/$prefix" || fail "wineboot could not make a prefix"
  [ $# -lt 2 ] || "${@:2}"
  local exe name log ran ok skip_count
  for exe in "$bin_dir"/*_tests.exe; do
    name=$(basename "$exe" .exe)
    log="$GUI_SESSION_DIR/$prefix-$name.log"
    (cd "$bin_dir" && timeout 180 wine "./$name.exe" </dev/null 2>&1 | tr -d '\r' >"$log")
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
    ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
    skip_count=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log" | tail -1)
    if [ -z "$ran" ]; then
      fail "$name did not finish ($prefix)"
      tail -5 "$log"
      continue
    fi
    ok=${ok:-0}
    skip_count=${skip_count:-0}
    passed=$((passed + ok))
    skipped=$((skipped + skip_count))
    failed=$((failed + ran - ok - skip_count))
    echo "$name ($prefix): $ok of $ran passed, $skip_count skipped"
    grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log"
  done
  end_prefix
}

# The same programs on a Japanese Windows, where the system's narrow code page is 932.
japanese_test_programs() {
  japanese_locale || { skip "the test programs in a Japanese prefix: the ja_JP.UTF-8 locale is not generated (bash scripts/setup.sh test)"; return; }
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  test_programs wine-tests-japanese check code_page "the test programs' Japanese prefix has the ANSI code page 932" has_code_page_932
  unset LANG LC_ALL
}

# --- Her screen, read back. ---
shot() { import -window root "$GUI_SESSION_DIR/$1.png" 2>/dev/null && echo "$GUI_SESSION_DIR/$1.png"; }
# count_colour PICTURE COLOUR [WxH+X+Y]: how many pixels of the area have exactly that colour.
count_colour() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
readonly peach='rgb(255,202,136)' marker='rgb(255,128,255)' green='rgb(0,255,0)' hair='rgb(110,60,45)'
# Her window (the X window of "Form1" of mascot.exe) and its place: HER, HER_X, HER_Y.
# Only once the window manager has taken the window in (WM_STATE): until it
# has framed it, the window stands higher and further left than it stays.
find_her() {
  HER=$(xwininfo -root -tree 2>/dev/null | awk '/"Form1": \("mascot.exe"/ {print $1; exit}')
  [ -n "$HER" ] || return 1
  xprop -id "$HER" WM_STATE 2>/dev/null | grep -q 'window state: Normal' || return 1
  read -r HER_X HER_Y < <(window_origin "$HER")
  [ -n "$HER_X" ] && [ -n "$HER_Y" ]
}
# window_origin ID: "X Y", the screen place of the X window (a Win32 window's
# client area; the window manager's frame is around it). Nothing without an
# ID: xwininfo would wait for a click on a window instead.
window_origin() {
  [ -n "$1" ] || return 1
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {if (x != "") print x, y}'
}
her_area() { echo "217x201+$HER_X+$HER_Y"; }
balloon_area() { echo "144x192+$HER_X+$HER_Y"; }
# She is laid out hidden: her hair shows (her head peeks up in the corner), the balloon does not.
shows_hidden() {
  local s
  s=$(shot state) || return 1
  [ "$(count_colour "$s" "$hair" "$(her_area)")" -gt 200 ] && [ "$(count_colour "$s" "$peach" "$(balloon_area)")" = 0 ]
}
shows_balloon() {
  local s
  s=$(shot state) || return 1
  [ "$(count_colour "$s" "$peach" "$(balloon_area)")" -gt 10000 ]
}
# The marker's top within the balloon, or nothing.
marker_top() {
  convert "$1" -crop "$(balloon_area)" +repage -fill black +opaque "$marker" -format '%@' info: 2>/dev/null |
    sed -n 's/^[0-9]*x[0-9]*+[0-9]*+\([0-9]*\)$/\1/p'
}
marker_at() {
  local s
  s=$(shot marker) || return 1
  [ "$(marker_top "$s")" = "$1" ]
}
# A mapped pop-up window of hers with no name: her right-click menu.
menu_open() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/\(has no name\): \("mascot.exe"/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
window_of() { xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" -v class="(\"$2\"" '$2 == name && index($0, class) {print $1; exit}'; }
window_shown() {
  local id
  id=$(window_of "$1" "$2")
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
}
# The tree is read whole before it is searched: "xwininfo | grep -q" fails under
# pipefail whenever grep finds the line before xwininfo has written the rest.
class_shown() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null) && grep -q "(\"$1\" " <<<"$tree"
}
stays_above() { xprop -id "$HER" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
# notepad_window: the id of notepad's own window once it is mapped (not its IME window).
notepad_window() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/\("notepad.exe" "notepad.exe"\)/ && !/Default IME/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$id"; return 0; }
  done
  return 1
}
notepad_shown() { notepad_window >/dev/null; }
# close_notepad: ends the notepad she started, by the process id Wine gives its
# window, once that process is known to be notepad and not her; then waits
# until it and its windows are gone.
close_notepad() {
  local id pid
  id=$(notepad_window) || { fail "notepad's window is gone before it was closed"; return 1; }
  pid=$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p')
  if [ -z "$pid" ] || [ "$pid" = "$MASCOT_PID" ] || ! tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qi 'notepad'; then
    fail "notepad's window names no notepad process (pid '${pid}', hers $MASCOT_PID)"
    return 1
  fi
  kill "$pid"
  wait_until 10000 eval 'notepad_ended "$pid" && ! class_shown notepad.exe' || { fail "notepad (pid $pid) did not end"; return 1; }
}
# notepad_ended PID: no notepad runs under that number (a stranger may have it by now).
notepad_ended() { ! tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qi 'notepad'; }
is_gone() { ! still_running "$1"; }
# her_here STEP: she still runs and her window is found again (HER, HER_X,
# HER_Y) before STEP; a failure says which of the two it was. Her end is
# reported once: the steps after it are left out without another failure.
her_here() {
  [ -n "$MASCOT_PID" ] || return 1
  if is_gone "$MASCOT_PID"; then
    wait "$MASCOT_PID"
    fail "she ended (status $?) before $1"
    tail -5 "$GUI_SESSION_DIR/mascot.log" | sed 's/^/  | /'
    MASCOT_PID=
    return 1
  fi
  if ! wait_until 5000 find_her; then
    fail "her window is gone before $1 (she still runs)"
    end_job "$MASCOT_PID"
    MASCOT_PID=
    return 1
  fi
}

# start_her FOLDER: starts the folder's mascot.exe from there; MASCOT_PID.
start_her() {
  (cd "$1" && exec wine ./mascot.exe </dev/null >"$GUI_SESSION_DIR/mascot.log" 2>&1) &
  MASCOT_PID=$!
  if ! wait_until 20000 find_her; then
    fail "her window did not appear"
    end_job "$MASCOT_PID"
    return 1
  fi
  if ! wait_until "$answer_ms" shows_hidden; then
    fail "the first pass did not lay her out hidden"
    return 1
  fi
}

# quit_her: "終了", the last item of her right-click menu.
quit_her() {
  her_here "her right-click menu" || return
  xdotool mousemove $((HER_X + 180)) $((HER_Y + 120)) click 3
  wait_until "$answer_ms" menu_open || { fail "her right-click menu did not open"; end_job "$MASCOT_PID"; return; }
  xdotool key Up Return
  if wait_until 10000 is_gone "$MASCOT_PID"; then
    wait "$MASCOT_PID"
    local status=$?
    if [ $status = 0 ]; then pass "終了 ends her"; else fail "she ended with status $status"; fi
  else
    fail "終了 did not end her"
    end_job "$MASCOT_PID"
  fi
}

zip=$(ls "$root"/build/packages/mascot-*-windows-x64.zip 2>/dev/null | tail -1)
# unpack_release FOLDER: the zip's one folder, unpacked and renamed to FOLDER.
unpack_release() {
  local scratch="$GUI_SESSION_DIR/unpack.$RANDOM" top
  mkdir -p "$scratch" "$(dirname "$1")"
  unzip -q "$zip" -d "$scratch" || return 1
  top=$(ls "$scratch")
  [ "$(echo "$top" | wc -l)" = 1 ] && [ -d "$scratch/$top" ] || { echo "the zip holds more than one folder: $top"; return 1; }
  mv "$scratch/$top" "$1"
}

# --- The release as unpacked by a user, in a fresh prefix. ---
release() {
  if [ -z "$zip" ]; then
    fail "no release zip in build/packages"
    return
  fi
  new_prefix "$GUI_SESSION_DIR/wine-release" || { fail "wineboot could not make a prefix"; return; }
  local folder="$WINEPREFIX/drive_c/mascot"
  unpack_release "$folder" || { fail "the zip could not be unpacked"; end_prefix; return; }
  local dlls
  dlls=$(find "$folder" -iname '*.dll')
  if [ -z "$dlls" ] && [ -f "$folder/mascot.exe" ] && [ -f "$folder/README.txt" ] && [ -f "$folder/Data/Data00.ini" ] &&
    [ -f "$folder/Data/T_1.bmp" ] && [ -f "$folder/Data/T_2.bmp" ]; then
    pass "the zip holds one folder: mascot.exe, README.txt and Data, no DLL"
  else
    fail "the zip's folder is not as it should be: $(cd "$folder" && find . | tr '\n' ' ')"
  fi

  start_her "$folder" || { end_prefix; return; }
  local first
  first=$(shot hidden)
  if [ "$(count_colour "$first" "$green")" = 0 ]; then pass "no pure green shows"; else fail "green pixels on screen"; fi
  pass "she starts with the balloon hidden"

  her_here "F12" || { end_prefix; return; }
  xdotool key --window "$HER" F12
  if wait_until "$answer_ms" shows_balloon; then pass "F12 shows the balloon"; else fail "F12 did not show the balloon"; fi
  local top_before
  top_before=$(marker_top "$(shot shown)")
  her_here "Down" || { end_prefix; return; }
  xdotool key --window "$HER" Down
  if [ -n "$top_before" ] && wait_until "$answer_ms" marker_at $((top_before + 15)); then
    pass "Down moves the marker one row"
  else
    fail "Down did not move the marker one row (from ${top_before:-none} to $(marker_top "$(shot down)"))"
  fi
  # Later starts hand their command to her and end: --toggle hides the balloon,
  # a plain start shows it again, and she stays the only maid.
  local status=0
  (cd "$folder" && exec timeout 60 wine ./mascot.exe --toggle </dev/null >/dev/null 2>&1) || status=$?
  if [ $status = 0 ] && wait_until "$answer_ms" shows_hidden; then
    pass "mascot.exe --toggle hides the running one's balloon"
  else
    fail "mascot.exe --toggle (status $status) did not hide her balloon"
  fi
  status=0
  (cd "$folder" && exec timeout 60 wine ./mascot.exe </dev/null >/dev/null 2>&1) || status=$?
  local maids
  maids=$(xwininfo -root -tree 2>/dev/null | grep -c '"Form1": ("mascot.exe"')
  if [ $status = 0 ] && wait_until "$answer_ms" shows_balloon && [ "$maids" = 1 ]; then
    pass "a second start shows her balloon and leaves one maid"
  else
    fail "a second start (status $status) left $maids maids or did not show her balloon"
  fi
  quit_her
  end_prefix
}

# --- The release on a Japanese Windows. ---
# The names on her balloon, as the code-page-932 list gives them.
readonly japanese_list=(
  'C:\Windows\notepad.exe'
  'C:\ソフト\表示.exe'
  'C:\ツール\ソース.exe'
  'C:\十字\十字キー.exe'
  'C:\予定\予定表.exe'
  'C:\ソフト\能力\機能.exe'
  'C:\ｿﾌﾄ\ﾒﾓ帳.exe'
)
readonly japanese_names=(notepad.exe 表示.exe ソース.exe 十字キー.exe 予定表.exe 機能.exe ﾒﾓ帳.exe)

japanese() {
  if [ -z "$zip" ]; then
    fail "no release zip in build/packages"
    return
  fi
  if ! japanese_locale; then
    skip "the Japanese prefix: the ja_JP.UTF-8 locale is not generated (bash scripts/setup.sh test)"
    return
  fi
  # The locale is this section's own: an early return leaves it too.
  local -x LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  new_prefix "$GUI_SESSION_DIR/wine-japanese" || { fail "wineboot could not make a Japanese prefix"; return; }
  if has_code_page_932; then
    pass "the Japanese prefix has the ANSI code page 932"
  else
    fail "the Japanese prefix does not have the ANSI code page 932"
  fi
  # A program folder whose name holds 0x5C as a trail byte in code page 932 (ソ, 表).
  local folder="$WINEPREFIX/drive_c/ソフト/メイドさん表示"
  unpack_release "$folder" || { fail "the zip could not be unpacked"; end_prefix; return; }
  local list="$folder/Data/Data00.ini"
  printf '%s\r\n' "${japanese_list[@]}" | iconv -f UTF-8 -t CP932 >"$list" || { fail "cannot write the list in code page 932"; end_prefix; return; }

  start_her "$folder" || { end_prefix; return; }
  her_here "F12" || { end_prefix; return; }
  xdotool key --window "$HER" F12
  if ! wait_until "$answer_ms" shows_balloon; then
    fail "F12 did not show the balloon in the Japanese prefix"
    end_prefix
    return
  fi
  # The balloon's rows against the same names drawn by the test as she draws them.
  local balloon expected_page
  balloon=$(shot japanese-balloon)
  expected_page="$GUI_SESSION_DIR/expected-page.ppm"
  (cd "$bin_dir" && wine ./win32_balloon_text.exe "$(winepath -w "$expected_page" 2>/dev/null)" "${japanese_names[@]}" </dev/null >/dev/null 2>&1)
  # The ten rows inside the balloon, right of the marker and left of its tail,
  # where the see-through green would show the screen behind.
  local rows="108x150+20+32" differing
  if [ ! -s "$expected_page" ]; then
    fail "win32_balloon_text drew nothing"
  else
    convert "$balloon" -crop "$(balloon_area)" +repage "$GUI_SESSION_DIR/balloon.png"
    differing=$(compare -metric AE -crop "$rows" "$GUI_SESSION_DIR/balloon.png" "$expected_page" null: 2>&1)
    cp "$GUI_SESSION_DIR/balloon.png" "$build_dir/japanese-balloon.png" 2>/dev/null
    convert "$expected_page" "$build_dir/japanese-balloon-expected.png" 2>/dev/null
    check names "the balloon shows the code-page-932 names right (${japanese_names[*]}; $differing pixels differ)" \
      [ "$differing" = 0 ]
  fi

  # Enter on the first row starts C:\Windows\notepad.exe, which opens under
  # her: she is always on top.
  her_here "Enter" || { end_prefix; return; }
  xdotool key --window "$HER" Return
  # A first start of notepad in a fresh prefix takes seconds, longer under load.
  if wait_until 30000 notepad_shown; then
    pass "Enter starts C:\\Windows\\notepad.exe"
    check above "she stays above the program she started (_NET_WM_STATE_ABOVE)" stays_above
    close_notepad
  else
    fail "Enter did not start notepad.exe"
  fi

  japanese_drop "$folder" "$list"
  wine_links_agree
  quit_her
  end_prefix
}

# A shortcut to C:\ソフト\表示.exe, saved by Wine's shell, dragged from another
# program and dropped on the balloon; 決定 in the add-entry dialog.
japanese_drop() {
  local folder=$1 list=$2
  local drag_source="$GUI_SESSION_DIR/drag_source"
  if ! command -v pkg-config >/dev/null 2>&1 || ! pkg-config --exists Qt6Widgets ||
    ! g++ -std=c++20 -fPIC -o "$drag_source" "$root/tests/gui/tools/drag_source.cpp" $(pkg-config --cflags --libs Qt6Widgets) 2>"$GUI_SESSION_DIR/drag_source.log"; then
    skip "the shortcut drop: no drag source (it needs Qt 6 Widgets)"
    return
  fi
  local target='C:\ソフト\表示.exe' link="$WINEPREFIX/drive_c/ソフト/表示.lnk"
  cp "$bin_dir/win32_start_probe.exe" "$WINEPREFIX/drive_c/ソフト/表示.exe"
  (cd "$bin_dir" && wine ./win32_make_shortcut.exe 'C:\ソフト\表示.lnk' "$target" </dev/null >/dev/null 2>&1)
  [ -s "$link" ] || { fail "Wine's shell saved no shortcut"; return; }
  local before
  before=$(md5sum <"$list")

  her_here "F12 before the drop" || return
  xdotool key --window "$HER" F12
  wait_until "$answer_ms" shows_balloon || { fail "F12 did not show the balloon again"; return; }
  local out="$GUI_SESSION_DIR/drag" src_x=900 src_y=650
  : >"$out"
  QT_QPA_PLATFORM=xcb "$drag_source" "$out" "$src_x" "$src_y" 60 60 files "$link" </dev/null >/dev/null 2>&1 &
  local drag_pid=$!
  wait_until 10000 grep -q '^ready$' "$out" || { fail "the drag source did not show"; end_job "$drag_pid"; return; }
  local from_x=$((src_x + 30)) from_y=$((src_y + 30)) to_x=$((HER_X + 70)) to_y=$((HER_Y + 100)) i
  local beside_x=$((HER_X + 217 + 8))
  # To just right of her window, then straight onto the balloon: the one drag
  # position she answers is the target; the release waits for her answer.
  xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((from_x + (beside_x - from_x) * i / 10)) $((from_y + (to_y - from_y) * i / 10))
  done
  xdotool mousemove --sync "$to_x" "$to_y"
  wait_until 5000 grep -q '^over \(copy\|move\|link\)' "$out" || echo "  (she did not answer the drag over the balloon)"
  xdotool mouseup 1
  wait_until 5000 grep -q '^dropped' "$out" || { fail "the drag did not end"; end_job "$drag_pid"; return; }
  grep -q '^dropped copy$' "$out" || echo "  the drag source says: $(tr '\n' ' ' <"$out")"
  if ! wait_until 10000 window_shown 'ファイルの追加' mascot.exe; then
    check drop "the dropped shortcut opened the add-entry dialog" false
    end_job "$drag_pid"
    return
  fi
  end_job "$drag_pid"
  local dialog client_x client_y
  # The dialog's place, once its window is found again (it may be gone from
  # the tree for a moment as it is shown).
  dialog_place() {
    dialog=$(window_of 'ファイルの追加' mascot.exe)
    read -r client_x client_y < <(window_origin "$dialog") && [ -n "$client_y" ]
  }
  wait_until 5000 dialog_place || { fail "the add-entry dialog's window could not be found again"; return; }
  # 決定: the button at client (176, 56), 89x25 pixels.
  xdotool mousemove $((client_x + 220)) $((client_y + 68)) click 1
  wait_until 5000 eval '! window_shown "ファイルの追加" mascot.exe' || fail "決定 did not close the add-entry dialog"
  local expected_list="$GUI_SESSION_DIR/expected-list"
  { printf '%s\r\n' "${japanese_list[@]}"; printf '%s\r\n' "$target"; } | iconv -f UTF-8 -t CP932 >"$expected_list"
  check drop "the dropped shortcut appends exactly the code-page-932 bytes of C:\\ソフト\\表示.exe" \
    cmp -s "$list" "$expected_list"
  [ "$(md5sum <"$list")" != "$before" ] || echo "  (the list did not change)"
  cmp -s "$list" "$expected_list" || echo "  the list's last line: $(tail -c 40 "$list" | od -An -tx1 | tr -s ' ')"
}

# Shortcuts saved by Wine's shell in the Japanese prefix (code page 932), read
# by our reader and by lnkinfo: the Linux build's test compares target,
# arguments and working folder.
wine_links_agree() {
  local tests="$root/build/ci/bin/link_tests" links="$WINEPREFIX/drive_c/links"
  if [ ! -x "$tests" ] || ! command -v lnkinfo >/dev/null 2>&1; then
    skip "Wine's shortcuts against lnkinfo: no Linux build of link_tests or no lnkinfo"
    return
  fi
  mkdir -p "$links" "$WINEPREFIX/drive_c/ソフト/フォルダー"
  local made=0 link
  while IFS='|' read -r link target arguments folder; do
    (cd "$bin_dir" && wine ./win32_make_shortcut.exe "C:\\links\\$link" "$target" ${arguments:+"$arguments"} ${folder:+"$folder"} \
      </dev/null >/dev/null 2>&1) && made=$((made + 1))
  done <<'LINKS'
notepad.lnk|C:\windows\notepad.exe||
arguments.lnk|C:\windows\notepad.exe|/p "C:\a b.txt"|C:\users
表示.lnk|C:\ソフト\表示.exe|--名前 値|C:\ソフト
folder.lnk|C:\ソフト\フォルダー||
LINKS
  check wine_links "Wine's shell saved $made of 4 shortcuts" [ "$made" = 4 ]
  local log="$GUI_SESSION_DIR/wine-links.log"
  links_agree() { MASCOT_MORE_LINKS="$links" "$tests" --gtest_filter='LnkinfoAgreement.OnOurOwnLinks*' >"$log" 2>&1; }
  check wine_links "our reader and lnkinfo agree on the shortcuts Wine's shell saved" links_agree
  grep -A4 'Failure' "$log" | head -20
}

# --- The release and its dialogs at the desktop scales of 96, 144 and 192 dpi, in a prefix of its own. ---
scales() {
  [ -n "$zip" ] || { fail "no release zip in build/packages"; return; }
  new_prefix "$GUI_SESSION_DIR/wine-scales" || { fail "wineboot could not make a prefix"; return; }
  local folder="$WINEPREFIX/drive_c/mascot" verdict what
  unpack_release "$folder" || { fail "the zip could not be unpacked"; end_prefix; return; }
  while read -r verdict what; do
    case $verdict in
    PASS:) pass "$what" ;;
    FAIL:) fail "$what" ;;
    esac
  done < <(bash "$root/tests/windows/scale_test.sh" "$folder" "$GUI_SESSION_DIR" "$bin_dir")
  end_prefix
}

[ -n "${MASCOT_SKIP_TEST_PROGRAMS:-}" ] || { test_programs; japanese_test_programs; }
release
japanese
scales

echo "$passed passed, $failed failed, $skipped skipped, $expected expected failures"
[ "$failed" = 0 ]

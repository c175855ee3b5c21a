#!/usr/bin/env bash
# Her window under Wine at the desktop scales of 96, 144 and 192 dots per inch
# (the prefix's LogPixels): the window and its cut-out grow by 1, 1.5 and 2,
# the balloon's picture grows by the square of that, and no pure green shows
# anywhere (neither around her nor as a fringe of the scaled pictures). The
# add-entry and settings dialogs (shown by dialogs_preview.exe) get their design
# client size and control rectangles times the scale, and their buttons' and
# check box's text grows with the scale and is not cut off (read from the screen).
# Run inside an X session with WINEPREFIX set (scripts/test-windows.sh does);
# prints PASS/FAIL lines, exits non-zero when one failed.
#
#   tests/windows/scale_test.sh PROGRAM_DIR SHOT_DIR [TOOLS_DIR]
#
# PROGRAM_DIR holds mascot.exe and its Data; TOOLS_DIR dialogs_preview.exe and
# win32_window_layout.exe (without them the dialogs are not checked).
set -uo pipefail
bin_dir=$1
shot_dir=$2
tools_dir=${3:-}
status=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; status=1; }

count_colour() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }

# wait_for TIMEOUT_TENTHS COMMAND...: polls the command until it succeeds.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

her_window() { xwininfo -root -tree 2>/dev/null | awk '/"Form1": \("mascot.exe"/ {print $1; exit}'; }
size_is() { xwininfo -id "$1" 2>/dev/null | grep -q "Width: $2\$" && xwininfo -id "$1" | grep -q "Height: $3\$"; }
balloon_pixels() { count_colour "$1" 'rgb(255,202,136)'; }
shows_balloon() {
  import -window root "$1" 2>/dev/null && [ "$(balloon_pixels "$1")" -gt "$2" ]
}

# A design length on the screen at $dpi, rounded as the program rounds (MulDiv).
on_screen() { echo $((($1 * dpi + 48) / 96)); }
# The dialogs' design, in pixels (twips / 15): "CLASS|TEXT|PARENT_LEFT PARENT_TOP|LEFT TOP WIDTH HEIGHT",
# a control inside a frame placed from the frame's corner; an empty TEXT matches any.
readonly add_entry_design=(
  "Edit||0 0|80 8 233 18"
  "Edit||0 0|80 29 233 18"
  "MascotPictureBox||0 0|320 8 40 40"
  "Button|決定|0 0|176 56 89 25"
  "Button|キャンセル|0 0|272 56 89 25"
)
readonly settings_design=(
  "MascotFrame||0 0|8 8 305 73"
  "Button|Formの設定|8 8|0 0 305 73"
  "Button|メイドさんを常に前面に表示する|8 8|8 24 257 17"
  "Button|設定|8 8|200 48 89 17"
  "Button|キャンセル|0 0|216 88 89 17"
  "ListBox||8 120|16 32 273 76"
)
# The text a button or check box shows, as the box of its dark pixels inside
# the control ("W H X Y" from the control's corner, inset by INSET), or nothing.
ink_box() {
  local shot=$1 left=$2 top=$3 width=$4 height=$5 inset=$6
  convert "$shot" -crop "$((width - 2 * inset))x$((height - 2 * inset))+$((left + inset))+$((top + inset))" +repage \
    -colorspace Gray -threshold 40% -negate -bordercolor black -border 1 -format '%@' info: 2>/dev/null |
    sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}
declare -A ink_at_96
# check_dialog NAME CAPTION FORM2|FORM3 CLIENT_W CLIENT_H DESIGN...: shows the
# dialog at $dpi and checks its layout and text against the design.
check_dialog() {
  local name=$1 caption=$2 which=$3 client_w=$4 client_h=$5
  shift 5
  local layout="$shot_dir/layout-$which-$dpi.txt" pid
  (cd "$tools_dir" && exec wine ./dialogs_preview.exe "$which" "$(winepath -w "$bin_dir" 2>/dev/null)" \
    "$(winepath -w "$bin_dir/mascot.exe" 2>/dev/null)" 60 </dev/null >/dev/null 2>&1) &
  pid=$!
  if ! wait_for 200 eval "(cd '$tools_dir' && wine ./win32_window_layout.exe 2>/dev/null | tr -d '\r' >'$layout') && [ -s '$layout' ]"; then
    fail "at $dpi dpi the $name did not show"
    end_job "$pid"
    return
  fi
  local expected_client="client $(on_screen "$client_w") $(on_screen "$client_h")" actual_client
  actual_client=$(head -1 "$layout")
  if [ "$actual_client" = "$expected_client" ]; then
    pass "at $dpi dpi the $name's client area is ${expected_client#client }"
  else
    fail "at $dpi dpi the $name's client area is ${actual_client#client }, not ${expected_client#client }"
  fi
  local entry class text parent rect pl pt l t w h want wrong=()
  for entry in "$@"; do
    IFS='|' read -r class text parent rect <<<"$entry"
    read -r pl pt <<<"$parent"
    read -r l t w h <<<"$rect"
    want="$(($(on_screen "$pl") + $(on_screen "$l"))) $(($(on_screen "$pt") + $(on_screen "$t"))) $(($(on_screen "$pl") + $(on_screen $((l + w))))) $(($(on_screen "$pt") + $(on_screen $((t + h)))))"
    awk -F'\t' -v c="$class" -v x="$text" -v r="$want" '$1 == c && (x == "" || $2 == x) && $3 == r {found = 1} END {exit !found}' "$layout" ||
      wrong+=("$class \"$text\" not at $want")
  done
  if [ ${#wrong[@]} = 0 ]; then
    pass "at $dpi dpi every control of the $name is at its design rectangle times $dpi/96"
  else
    fail "at $dpi dpi in the $name: ${wrong[*]}"
  fi
  # The text of the buttons and check boxes in the client area, on the screen:
  # inside a button's 2-pixel border it touches no edge, and a check box's
  # text (right of its box, in a focus frame) ends before the control does.
  local window x y shot="$shot_dir/$which-$dpi.png" box iw ih ix iy cw ch r b cut=() grew=()
  # The dialog's X window, once mapped (it may follow the Win32 window by a moment);
  # its name in UTF-8 whatever the caller's locale.
  dialog_window() {
    window=$(LC_ALL=C.UTF-8 xwininfo -root -tree 2>/dev/null | awk -v name="\"$caption\": (\"dialogs_preview.exe\"" 'index($0, name) {print $1; exit}')
    [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'
  }
  if ! wait_for 100 dialog_window; then
    fail "at $dpi dpi the $name's X window did not show"
    end_job "$pid"
    return
  fi
  read -r x y < <(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}')
  read -r _ cw ch <<<"$actual_client"
  # A control's text once drawn (the dialog paints its controls one by one): a
  # box of some ink, not the empty one of a control not painted yet.
  drawn_text() { import -window root "$shot" 2>/dev/null && box=$(ink_box "$shot" "$@") && [ -n "$box" ] && [ "${box%% *}" != 0 ]; }
  while IFS=$'\t' read -r class text rect; do
    [ "$class" = Button ] && [ -n "$text" ] || continue
    case $text in Formの設定 | ファイルの削除) continue ;; esac  # frame outlines: the caption sits on the line
    read -r l t r b <<<"$rect"
    ((r <= cw && b <= ch)) || continue
    wait_for 50 drawn_text $((x + l)) $((y + t)) $((r - l)) $((b - t)) 2
    read -r iw ih ix iy <<<"$box"
    # Coordinates within the inset area plus its added border of 1: an edge is touched at 1 or at the size + 1.
    if [ -z "$box" ] || ((ix + iw >= r - l - 4 + 1)); then
      cut+=("$text (ink ${box:-none})")
    elif [[ $text != メイドさん* ]] && ((ix <= 1 || iy <= 1 || iy + ih >= b - t - 4 + 1)); then
      cut+=("$text (ink $box)")
    fi
    if [ "$dpi" = 96 ]; then
      ink_at_96[$which/$text]=$ih
    elif [ -n "${ink_at_96[$which/$text]:-}" ]; then
      local base=${ink_at_96[$which/$text]}
      ((ih * 96 * 10 >= base * dpi * 8 && ih * 96 * 10 <= base * dpi * 12)) || grew+=("$text: $ih rows against $base at 96 dpi")
    fi
  done < <(tail -n +2 "$layout")
  if [ ${#cut[@]} = 0 ]; then pass "at $dpi dpi no text of the $name is cut off"; else fail "at $dpi dpi text cut off in the $name: ${cut[*]}"; fi
  if [ "$dpi" != 96 ]; then
    if [ ${#grew[@]} = 0 ]; then pass "at $dpi dpi the $name's text is $dpi/96 as tall"; else fail "at $dpi dpi the $name's text did not grow with the scale: ${grew[*]}"; fi
  fi
  end_job "$pid"
  wait_for 50 eval "! (cd '$tools_dir' && wine ./win32_window_layout.exe >/dev/null 2>&1)"
}

source "$(dirname "$0")/stray_menu.sh"
source "$(dirname "$0")/own_jobs.sh"

base_balloon=
for dpi in 96 144 192; do
  close_stray_menu
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  (cd "$bin_dir" && exec wine ./mascot.exe </dev/null >"$shot_dir/mascot-$dpi.log" 2>&1) &
  pid=$!
  window=
  wait_for 200 eval 'window=$(her_window); [ -n "$window" ]'
  if [ -z "$window" ]; then
    fail "at $dpi dpi her window did not appear"
    end_job "$pid"
    continue
  fi
  # Her visible part is 217x201 design pixels.
  width=$(((217 * dpi + 48) / 96))
  height=$(((201 * dpi + 48) / 96))
  if wait_for 100 size_is "$window" "$width" "$height"; then
    pass "at $dpi dpi her window is ${width}x$height"
  else
    fail "at $dpi dpi her window is not ${width}x$height: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
  fi

  if ! still_running "$pid"; then
    wait "$pid"
    fail "at $dpi dpi she ended (status $?) before F12"
    continue
  fi
  xdotool key --window "$window" F12
  shot="$shot_dir/scale-$dpi.png"
  if wait_for 100 shows_balloon "$shot" 1000; then
    pixels=$(balloon_pixels "$shot")
    if [ "$dpi" = 96 ]; then
      base_balloon=$pixels
      pass "at 96 dpi the balloon shows ($pixels pixels of its colour)"
    elif [ -n "$base_balloon" ]; then
      expected=$((base_balloon * dpi * dpi / 9216))
      if ((pixels > expected * 9 / 10 && pixels < expected * 11 / 10)); then
        pass "at $dpi dpi the balloon is scaled ($pixels pixels of its colour, $expected expected)"
      else
        fail "at $dpi dpi the balloon has $pixels pixels of its colour, $expected expected"
      fi
    fi
    green=$(count_colour "$shot" 'rgb(0,255,0)')
    if [ "$green" = 0 ]; then pass "at $dpi dpi no pure green shows"; else fail "at $dpi dpi $green pure green pixels show"; fi
  else
    fail "at $dpi dpi F12 did not show the balloon"
  fi
  end_job "$pid"
  wait_for 50 eval '[ -z "$(her_window)" ]'
  if [ -n "$tools_dir" ] && [ -f "$tools_dir/dialogs_preview.exe" ]; then
    check_dialog "add-entry dialog" ファイルの追加 form2 371 89 "${add_entry_design[@]}"
    check_dialog "settings dialog" 設定 form3 320 111 "${settings_design[@]}"
  fi
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
exit $status

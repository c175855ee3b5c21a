#!/usr/bin/env bash
# Her window under Wine at the desktop scales of 96, 144 and 192 dots per inch
# (the prefix's LogPixels): the window and its cut-out grow by 1, 1.5 and 2,
# the balloon's picture grows by the square of that, and no pure green shows
# anywhere (neither around her nor as a fringe of the scaled pictures).
# Run inside an X session with WINEPREFIX set (scripts/test-windows.sh does);
# prints PASS/FAIL lines, exits non-zero when one failed.
#
#   tests/windows/scale_test.sh BIN_DIR SHOT_DIR
set -uo pipefail
bin_dir=$1
shot_dir=$2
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

base_balloon=
for dpi in 96 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  (cd "$bin_dir" && exec wine ./mascot.exe </dev/null >"$shot_dir/mascot-$dpi.log" 2>&1) &
  pid=$!
  window=
  wait_for 200 eval 'window=$(her_window); [ -n "$window" ]'
  if [ -z "$window" ]; then
    fail "at $dpi dpi her window did not appear"
    kill "$pid" 2>/dev/null
    continue
  fi
  # Her visible part is 217x201 design pixels.
  width=$(((217 * dpi + 48) / 96))
  height=$(((201 * dpi + 48) / 96))
  if wait_for 50 size_is "$window" "$width" "$height"; then
    pass "at $dpi dpi her window is ${width}x$height"
  else
    fail "at $dpi dpi her window is not ${width}x$height: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
  fi

  xdotool key --window "$window" F12
  shot="$shot_dir/scale-$dpi.png"
  if wait_for 50 shows_balloon "$shot" 1000; then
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
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  wait_for 50 eval '[ -z "$(her_window)" ]'
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
exit $status

#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs them
# under Wine in a fresh prefix, inside a private X session (Xvfb + openbox):
# every *_tests.exe, then an end-to-end run of mascot.exe (she appears with her
# green see-through, F12 shows the balloon, Down moves the marker, "終了" from
# her right-click menu ends her). Prints "N passed, N failed" and exits non-zero
# when something failed.
#
#   scripts/test-windows.sh            build, then test
#   scripts/test-windows.sh --no-build test what build/windows holds
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir="$root/build/windows"
bin_dir="$build_dir/bin"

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
  fi
  export MASCOT_BUILD_FAILED=$build_failed
  exec bash "$root/tests/gui/harness/run-in-x-session.sh" bash "$0" --inside
fi

# ---- Inside the X session: DISPLAY, XAUTHORITY and GUI_SESSION_DIR are set. ----
passed=0
failed=0
skipped=0
pass() { passed=$((passed + 1)); echo "PASS: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }
[ "${MASCOT_BUILD_FAILED:-0}" = 1 ] && fail "the cross build had errors (see build/windows.build.log)"

export WINEPREFIX="$GUI_SESSION_DIR/wine-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"

# --- The test programs. ---
shopt -s nullglob
for exe in "$bin_dir"/*_tests.exe; do
  name=$(basename "$exe" .exe)
  log="$GUI_SESSION_DIR/$name.log"
  (cd "$bin_dir" && timeout 180 wine "./$name.exe" </dev/null 2>&1 | tr -d '\r' >"$log")
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log" | tail -1)
  if [ -z "$ran" ]; then
    fail "$name did not finish"
    tail -5 "$log"
    continue
  fi
  ok=${ok:-0}
  skip=${skip:-0}
  passed=$((passed + ok))
  skipped=$((skipped + skip))
  failed=$((failed + ran - ok - skip))
  echo "$name: $ok of $ran passed, $skip skipped"
  grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log"
done

# --- She herself. ---
shot() { import -window root "$GUI_SESSION_DIR/$1.png" 2>/dev/null; echo "$GUI_SESSION_DIR/$1.png"; }
count_colour() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
marker_top() { convert "$1" -fill black +opaque 'rgb(255,128,255)' -format '%@' info: 2>/dev/null | sed -n 's/^[0-9]*x[0-9]*+[0-9]*+\([0-9]*\)$/\1/p'; }

e2e() {
  if [ ! -f "$bin_dir/mascot.exe" ] || [ ! -f "$bin_dir/Data/Data00.ini" ]; then
    fail "mascot.exe or its Data folder was not built"
    return
  fi
  (cd "$bin_dir" && exec wine ./mascot.exe </dev/null >"$GUI_SESSION_DIR/mascot.log" 2>&1) &
  local pid=$! window=
  for _ in $(seq 1 200); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Form1": \("mascot.exe"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "her window did not appear"
    kill "$pid" 2>/dev/null
    return
  fi
  sleep 1.5  # the first pass lays her out
  local first
  first=$(shot hidden)
  if [ "$(count_colour "$first" 'rgb(0,255,0)')" = 0 ]; then pass "no pure green shows"; else fail "green pixels on screen"; fi
  if [ "$(count_colour "$first" 'rgb(255,202,136)')" = 0 ]; then
    pass "she starts with the balloon hidden"
  else
    fail "the balloon shows before F12"
  fi

  xdotool key --window "$window" F12
  sleep 0.8
  local shown top_before top_after
  shown=$(shot shown)
  if [ "$(count_colour "$shown" 'rgb(255,202,136)')" -gt 10000 ]; then pass "F12 shows the balloon"; else fail "F12 did not show the balloon"; fi
  top_before=$(marker_top "$shown")

  xdotool key --window "$window" Down
  sleep 0.6
  top_after=$(marker_top "$(shot down)")
  if [ -n "$top_before" ] && [ -n "$top_after" ] && [ $((top_after - top_before)) = 15 ]; then
    pass "Down moves the marker one row"
  else
    fail "Down did not move the marker one row (${top_before:-none} to ${top_after:-none})"
  fi

  # Right-click on her; the menu's last item is "終了".
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 180)) $((Y + 120)) click 3
  sleep 0.8
  xdotool key Up
  sleep 0.2
  xdotool key Return
  local ended=0
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then ended=1; break; fi
    sleep 0.1
  done
  if [ $ended = 1 ]; then
    wait "$pid"
    local status=$?
    if [ $status = 0 ]; then pass "終了 ends her"; else fail "she ended with status $status"; fi
  else
    fail "終了 did not end her"
    kill "$pid" 2>/dev/null
  fi
}
e2e

wineserver -k 2>/dev/null
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" = 0 ]

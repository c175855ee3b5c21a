#!/usr/bin/env bash
# Every figure of her loop in one run, side by side with its reference, as one
# table: idle CPU and wake-ups (balloon hidden and shown) against a bare Qt
# window on a 100 ms timer and a loop that spins the event pump; key press to
# pixels (F12, Down, Enter); threads and memory after 10 s and after 10,000
# passes; start to first frame; LoadLaunchList of 500, 5,000 and 32,767 lines.
# Then the same for the Windows build under Wine against a bare Win32 window
# on a 100 ms timer (skipped without wine or build/windows): idle, key press
# to pixels through XTest into the focused Wine window (the bare window swaps
# its colour on a key), threads and memory after 10 s and 10,000 passes, start
# to first frame.
#
#   bench/figures.sh [IDLE_SECONDS] [TRIALS]     (default 60 s and 20 trials)
#
# MASCOT_BUILD_DIR names the Linux build (see idle/measure-lib.sh); the
# Windows build is build/windows (cmake --preset windows).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
if [ -z "${GUI_SESSION_DIR:-}" ]; then
  build=${MASCOT_BUILD_DIR:-$repo/build/default}
  [ -d "$build" ] || (cd "$repo" && cmake --preset default >/dev/null) || exit 1
  cmake --build "$build" -j "$(nproc)" --target key_to_pixels launcher_bench >/dev/null || exit 1
  export MASCOT_BUILD_DIR=$build
fi
source "$here/idle/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo

seconds=${1:-60}
trials=${2:-20}
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
build=${MASCOT_BUILD_DIR:-$repo/build/default}
rows=()
row() {
  rows+=("$(printf '| %s | %s | %s | %s |' "$1" "$2" "$3" "$4")")
  echo "measured: $1" >&2
}

# idle PID: "CPU % of a core, wake-ups/s" of all its threads over `seconds`.
idle() {
  local pid=$1 cpu0 w0
  cpu0=$(measure_cpu_ns "$pid")
  w0=$(all_switches "$pid")
  sleep "$seconds"
  printf '%s %%, %s/s' "$(measure_percent "$(($(measure_cpu_ns "$pid") - cpu0))" "$seconds")" \
    "$(awk -v w="$(($(all_switches "$pid") - w0))" -v s="$seconds" 'BEGIN { printf "%.2f", w / s }')"
}
# Voluntary context switches of every thread: how often it went to sleep and woke.
all_switches() {
  local sum=0 n f
  for f in /proc/"$1"/task/*/status; do
    n=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$f" 2>/dev/null)
    sum=$((sum + ${n:-0}))
  done
  echo "$sum"
}
threads_memory() { printf '%s threads, %s MB' "$(measure_status "$1" Threads)" \
  "$(awk -v k="$(measure_status "$1" VmRSS)" 'BEGIN { printf "%.1f", k / 1024 }')"; }
# pointer_passes: 10,000 pointer moves over her corner (balloon hidden), each
# one a pass of hers, then a second for her to take in the last of them.
pointer_passes() {
  local cx cy chunk i moves
  read -r cx cy < <(measure_her_corner)
  for ((chunk = 0; chunk < 20; chunk++)); do
    moves=()
    for ((i = 0; i < 250; i++)); do moves+=(mousemove "$((cx - i % 3))" "$cy" sleep 0.002 mousemove "$cx" "$((cy - 1))" sleep 0.002); done
    xdotool "${moves[@]}"
  done
  sleep 1
}
# stats VALUES...: "median M ms, worst W ms" ("timeout" counts as worst).
stats() {
  local worst
  worst=$(printf '%s\n' "$@" | sort -g | tail -1)
  printf 'median %s ms, worst %s ms' "$(measure_median "$@")" "$worst"
}

# --- Her on Linux ----------------------------------------------------------
gui_make_data "$GUI_SESSION_DIR/Data"
printf '/bin/true\r\n%.0s' $(seq 1 12) >"$GUI_SESSION_DIR/Data/Data00.ini"
measure_start_her "$GUI_SESSION_DIR/Data"
her=$MASCOT_PID
sleep 10
after10=$(threads_memory "$her")
hidden=$(idle "$her")
xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
sleep 1
shown=$(idle "$her")
xdotool key F12
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"

"$MEASURE_TOOLS/event_pump_spin" --sleep >/dev/null &
timer_pid=$!
gui_started_pids+=("$timer_pid")
sleep 2
timer=$(idle "$timer_pid")
timer_mem=$(threads_memory "$timer_pid")
kill "$timer_pid"
# The same window showing one line of Japanese text: what fonts cost.
"$MEASURE_TOOLS/event_pump_spin" --sleep --text >/dev/null &
text_pid=$!
gui_started_pids+=("$text_pid")
sleep 2
text_mem=$(threads_memory "$text_pid")
kill "$text_pid"
"$MEASURE_TOOLS/event_pump_spin" >/dev/null &
spin_pid=$!
gui_started_pids+=("$spin_pid")
sleep 2
spin=$(idle "$spin_pid")
kill "$spin_pid"
row "idle, balloon hidden (CPU, wake-ups)" "$hidden" "bare Qt 100 ms timer: $timer; spinning pump: $spin" \
  "0 wake-ups/s of her own, < 0.01 %"
row "idle, balloon shown (CPU, wake-ups)" "$shown" "as above" "0 wake-ups/s of her own, < 0.01 %"

# Key press to pixels, each trial from a quiet pass (she sleeps between them).
f12=() down=() enter=()
balloon=("$HER_X" "$HER_Y" 144 192 "$GUI_BALLOON_FILL")
for ((t = 0; t < trials; t++)); do
  sleep 0.4
  f12+=("$("$MEASURE_TOOLS/key_to_pixels" F12 "${balloon[@]}" 10000)")
  sleep 0.4
  down+=("$("$MEASURE_TOOLS/key_to_pixels" Down $((HER_X + 10)) $((HER_Y + 47)) 8 8 "$GUI_MARKER" 64)")
  sleep 0.4
  xdotool key Up
  gui_wait_until 1000 eval '[ "$(gui_count 10 32 8 8 "$GUI_MARKER")" -eq 64 ]' || gui_fail "Up did not bring the marker back"
  sleep 0.4
  enter+=("$("$MEASURE_TOOLS/key_to_pixels" Return "${balloon[@]}" -100)")
done
row "F12 to balloon shown ($trials trials)" "$(stats "${f12[@]}")" "" "median ≤ 10 ms, worst ≤ 25 ms"
row "Down to marker moved" "$(stats "${down[@]}")" "" "median ≤ 10 ms, worst ≤ 25 ms"
row "Enter to balloon hidden" "$(stats "${enter[@]}")" "" "median ≤ 10 ms, worst ≤ 25 ms"

# 10,000 passes: every pointer move over her is an event, and each event runs a pass.
pointer_passes
row "threads, memory after 10 s" "$after10" "bare Qt 100 ms timer: $timer_mem; with a line of Japanese text: $text_mem" "memory ≤ bare + 6 MB"
row "threads, memory after 10,000 passes (pointer moves)" "$(threads_memory "$her")" "" "threads as after 10 s"
kill "$her"
gui_wait_until 5000 eval '! kill -0 "$her" 2>/dev/null'

# One start through first_frame_probe: prints the time to the first frame and
# ends the program (gone, or only a zombie, before the next start, which would
# otherwise hand over to her).
first_frame_once() {
  local colours=$1 line pid
  shift
  # Into a file: the program inherits the probe's output, so a pipe would stay open.
  "$MEASURE_TOOLS/first_frame_probe" "$colours" 200 "$@" >"$GUI_SESSION_DIR/probe" 2>/dev/null </dev/null
  line=$(cat "$GUI_SESSION_DIR/probe")
  pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    gui_wait_until 5000 eval '! grep -qv "^[^)]*) Z" /proc/$pid/stat 2>/dev/null'
  fi
  sed -n 's/.*frame_ms=\([0-9.]*\).*/\1/p' <<<"$line"
}
# Start to first frame, her against the bare Qt window: 41 starts each, taken
# in turn, so that a change of the machine's load falls on both alike.
starts=41 starts_wine=21
mkdir -p "$GUI_SESSION_DIR/start" && cp "$MASCOT_PROGRAM" "$GUI_SESSION_DIR/start/mascot" && cp -r "$GUI_SESSION_DIR/Data" "$GUI_SESSION_DIR/start/"
her_starts=() bare_starts=()
for ((i = 0; i < starts; i++)); do
  her_starts+=("$(cd "$GUI_SESSION_DIR/start" && first_frame_once "$GUI_BALLOON_FILL,$GUI_SHOWN_PICTURE,$GUI_HIDDEN_PICTURE" ./mascot)")
  bare_starts+=("$(first_frame_once FFCA88 "$MEASURE_TOOLS/event_pump_spin" --sleep)")
done
her_start=$(measure_median "${her_starts[@]}")
bare_start=$(measure_median "${bare_starts[@]}")
row "start to first frame (median of $starts, taken in turn)" "$her_start ms" "bare Qt window: $bare_start ms" "≤ 1.1 × bare"

# LoadLaunchList, from the launcher benchmark.
lists=$("$build/bin/launcher_bench" --benchmark_filter='BM_LoadLaunchList' --benchmark_min_time=0.2 2>/dev/null |
  awk '/^BM_LoadLaunchList\// { split($1, n, "/"); printf "%s lines %s %s; ", n[2], $2, $3 }')
row "LoadLaunchList" "${lists:-not measured}" "" "32,767 lines ≤ 3 ms"

# --- The Windows build under Wine -------------------------------------------
win_bin=$repo/build/windows/bin
bare_exe=$GUI_SESSION_DIR/bare_win32_timer.exe
command -v x86_64-w64-mingw32-g++ >/dev/null &&
  x86_64-w64-mingw32-g++ -std=c++20 -O2 -municode -mwindows -static -o "$bare_exe" "$here/idle/bare_win32_timer.cpp" 2>/dev/null
if command -v wine >/dev/null && [ -f "$win_bin/mascot.exe" ] && [ -f "$bare_exe" ] && [ -z "${FIGURES_NO_WINE:-}" ]; then
  export WINEPREFIX=$GUI_SESSION_DIR/wine-prefix WINEDEBUG=-all
  wineboot -i >/dev/null 2>&1
  wine_dir=$GUI_SESSION_DIR/wine-her
  # Stripped, as the release zip has it: Wine reads a program's sections into
  # memory, and the debug information of this build would count 14 MB.
  mkdir -p "$wine_dir" && x86_64-w64-mingw32-strip -o "$wine_dir/mascot.exe" "$win_bin/mascot.exe" &&
    cp -r "$GUI_SESSION_DIR/Data" "$wine_dir/"
  # Enter starts a Windows program that ends at once without a window.
  printf 'C:\\windows\\system32\\rundll32.exe\r\n%.0s' $(seq 1 12) >"$wine_dir/Data/Data00.ini"
  # wine_process NAME: the pid of the Wine process running NAME in this prefix
  # (others may run Wine programs of the same name on this machine); its
  # command starts with the program, unlike the "wine NAME" that started it.
  wine_process() {
    local pid
    for pid in $(pgrep -f "^([^ ]*[/\\\\])?$1( |\$)"); do
      if tr '\0' '\n' </proc/"$pid"/environ 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        echo "$pid"
        return
      fi
    done
  }
  (cd "$wine_dir" && exec wine ./mascot.exe </dev/null >/dev/null 2>&1) &
  gui_wait_until 20000 eval '[ -n "$(wine_process "mascot.exe")" ] && xwininfo -root -tree | grep -q "\"Form1\""' ||
    gui_fail "she did not start under Wine"
  sleep 10
  wine_her=$(wine_process mascot.exe)
  wine_after10=$(threads_memory "$wine_her")
  wine_idle=$(idle "$wine_her")
  (cd "$GUI_SESSION_DIR" && exec wine ./bare_win32_timer.exe </dev/null >/dev/null 2>&1) &
  sleep 5
  wine_bare=$(wine_process bare_win32_timer.exe)
  wine_bare_idle=$(idle "$wine_bare")
  wine_bare_mem=$(threads_memory "$wine_bare")
  row "Wine: idle, balloon hidden" "$wine_idle" "bare Win32 100 ms timer: $wine_bare_idle" "0 wake-ups/s of her own"
  row "Wine: threads, memory after 10 s" "$wine_after10" "bare Win32 window: $wine_bare_mem" "memory ≤ bare + 6 MB"

  # Key press to pixels. Wine hears keys only while one of its windows has the
  # X focus: her window here; the bare window's, after her, below (her keys are
  # global, she would answer the keys sent to it).
  wine_window() { xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\": (\"$2\"" 'index($0, name) {print $1; exit}'; }
  wine_key() { "$MEASURE_TOOLS/key_to_pixels" "$@" | tail -1; }
  # wine_focus ID: gives the X window the focus and waits until it has it.
  wine_focus() {
    [ -n "$1" ] && gui_wait_until 5000 eval "xdotool windowfocus $1 2>/dev/null; [ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $(($1)) ]"
  }
  kill "$wine_bare" 2>/dev/null
  wine_f12=() wine_down=() wine_enter=()
  HER_WINDOW=$(wine_window Form1 mascot.exe)
  if wine_focus "$HER_WINDOW"; then
    measure_find_her
    balloon=("$HER_X" "$HER_Y" 144 192 "$GUI_BALLOON_FILL")
    for ((t = 0; t < trials; t++)); do
      # Each trial from a quiet pass, with her window focused (Enter gives the focus back).
      sleep 0.4
      wine_focus "$HER_WINDOW"
      wine_f12+=("$(wine_key F12 "${balloon[@]}" 10000)")
      sleep 0.4
      wine_down+=("$(wine_key Down $((HER_X + 10)) $((HER_Y + 47)) 8 8 "$GUI_MARKER" 64)")
      sleep 0.4
      xdotool key Up
      gui_wait_until 1000 eval '[ "$(gui_count 10 32 8 8 "$GUI_MARKER")" -eq 64 ]' || echo "Up did not bring the marker back under Wine" >&2
      sleep 0.4
      wine_enter+=("$(wine_key Return "${balloon[@]}" -100)")
    done
  fi
  # 10,000 passes: each pointer move over her is a message, and each message a pass.
  pointer_passes
  wine_passes=$(threads_memory "$wine_her")
  kill "$wine_her" 2>/dev/null
  gui_wait_until 5000 eval '! kill -0 "$wine_her" 2>/dev/null'
  # The bare window: F12 turns it pink, Down peach again.
  (cd "$GUI_SESSION_DIR" && exec wine ./bare_win32_timer.exe </dev/null >/dev/null 2>&1) &
  gui_wait_until 10000 eval '[ -n "$(wine_window bare_win32_timer bare_win32_timer.exe)" ]'
  bare_window=$(wine_window bare_win32_timer bare_win32_timer.exe)
  bare_keys=()
  if wine_focus "$bare_window"; then
    gui_client_origin "$bare_window"
    for ((t = 0; t < trials; t++)); do
      wine_key Down "$CLIENT_X" "$CLIENT_Y" 16 16 "$GUI_BALLOON_FILL" 256 >/dev/null
      sleep 0.4
      bare_keys+=("$(wine_key F12 "$CLIENT_X" "$CLIENT_Y" 16 16 "$GUI_MARKER" 256)")
    done
  fi
  bare_key_row=
  [ ${#bare_keys[@]} -gt 0 ] && bare_key_row="bare Win32 window, key to colour: $(stats "${bare_keys[@]}")"
  if [ ${#wine_f12[@]} -gt 0 ]; then
    row "Wine: F12 to balloon shown ($trials trials)" "$(stats "${wine_f12[@]}")" "$bare_key_row" "median ≤ 10 ms, worst ≤ 25 ms"
    row "Wine: Down to marker moved" "$(stats "${wine_down[@]}")" "as above" "median ≤ 10 ms, worst ≤ 25 ms"
    row "Wine: Enter to balloon hidden" "$(stats "${wine_enter[@]}")" "as above" "median ≤ 10 ms, worst ≤ 25 ms"
  else
    row "Wine: key press to pixels" "not measured (her window could not take the X focus)" "$bare_key_row" ""
  fi
  row "Wine: threads, memory after 10,000 passes (pointer moves)" "$wine_passes" "" "threads as after 10 s"

  # Start to first frame, taken in turn like the Linux row, with the prefix's
  # server kept running between starts: one after the other, the first start
  # of each series paid for the server and the next ones for its going down,
  # and what the machine did meanwhile fell on one program only.
  wineserver -k 2>/dev/null
  wineserver -p
  wine_starts=() wine_bare_starts=()
  for ((i = 0; i < starts_wine; i++)); do
    wine_starts+=("$(cd "$wine_dir" && first_frame_once "$GUI_BALLOON_FILL,$GUI_SHOWN_PICTURE,$GUI_HIDDEN_PICTURE" wine ./mascot.exe)")
    wine_bare_starts+=("$(cd "$GUI_SESSION_DIR" && first_frame_once FFCA88 wine ./bare_win32_timer.exe)")
  done
  wineserver -k 2>/dev/null
  row "Wine: start to first frame (median of $starts_wine, taken in turn)" "$(measure_median "${wine_starts[@]}") ms" \
    "bare Win32 window: $(measure_median "${wine_bare_starts[@]}") ms" "≤ 1.1 × bare"
else
  row "Wine" "not measured (no wine, no MinGW-w64 or no build/windows)" "" ""
fi

echo "| what | her | reference | target |"
echo "|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "load average at the start: $load_at_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

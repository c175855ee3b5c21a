# Helpers of the measuring scripts (bench/idle/*.sh and scripts/soak.sh),
# sourced by them. They build the program and the X tools, run the calling
# script again inside a private X session (Xvfb + openbox, from the GUI test
# harness), start her there, and read what her process holds from /proc and
# from the X server.
#
# MASCOT_BUILD_DIR names the build folder to take the programs from; it is
# brought up to date first. Without it the default preset's folder
# (build/default) is configured and built.

measure_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# measure_enter_session SCRIPT [ARGS...]: outside an X session, builds what the
# measurements need and runs the script again inside a new session; it does not
# return there. Inside the session it returns, with gui-lib.sh sourced.
measure_enter_session() {
  if [ -z "${GUI_SESSION_DIR:-}" ]; then
    local build=${MASCOT_BUILD_DIR:-}
    if [ -z "$build" ]; then
      build=$measure_repo/build/default
      (cd "$measure_repo" && cmake --preset default >/dev/null) || exit 1
    fi
    build=$(cd "$build" && pwd) || exit 1
    cmake --build "$build" -j "$(nproc)" --target mascot screen_probe click_recorder wm_ready drag_source \
      event_pump_spin first_frame_probe >/dev/null || {
      echo "the build failed: cmake --build $build" >&2
      exit 1
    }
    export MASCOT_PROGRAM=$build/bin/mascot
    export GUI_TOOLS=$build/tests/gui/tools
    export WM_READY=$GUI_TOOLS/wm_ready
    export GUI_LIB=$measure_repo/tests/gui/harness/gui-lib.sh
    export MEASURE_TOOLS=$build/bench/idle
    exec "$measure_repo/tests/gui/harness/run-in-x-session.sh" bash "$@"
  fi
  # shellcheck source=../../tests/gui/harness/gui-lib.sh
  source "$GUI_LIB"
  measure_shell=$BASHPID
  trap 'measure_probe_stop; gui_stop_started' EXIT
}

# --- Readings of a process -------------------------------------------------

# measure_cpu_ns PID: CPU time of all its threads so far, in nanoseconds (the
# scheduler's own account, finer than the 10 ms ticks of /proc/PID/stat).
measure_cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }'
}

# measure_status PID FIELD: a field of /proc/PID/status without its unit
# (VmRSS and VmHWM in kB, Threads, voluntary_ctxt_switches).
measure_status() {
  awk -v field="$2:" '$1 == field { print $2 }' /proc/"$1"/status
}

# measure_fds PID: how many file descriptors it has open.
measure_fds() {
  ls /proc/"$1"/fd | wc -l
}

# measure_children PID: its child processes, and how many of them are zombies.
measure_children() {
  ps --ppid "$1" -o stat= | awk '{ n++ } /^Z/ { z++ } END { printf "%d children, %d zombies\n", n, z }'
}

# measure_x_resources PID: what the X server holds for the process, summed
# over its connections: "windows=N pixmaps=N GCs=N fonts=N cursors=N
# pixmap_bytes=N clients=N" (from xrestop; "unknown" without xrestop).
measure_x_resources() {
  if ! command -v xrestop >/dev/null 2>&1; then
    echo unknown
    return
  fi
  xrestop -b -m 1 2>/dev/null | awk -v pid="$1" '
    /^[0-9]+ - / { mine = ($0 ~ "PID: *" pid " *\\)"); clients += mine; next }
    mine && $1 == "windows" { w += $3 }
    mine && $1 == "pixmaps" { p += $3 }
    mine && $1 == "GCs" { g += $3 }
    mine && $1 == "fonts" { f += $3 }
    mine && $1 == "cursors" { c += $3 }
    mine && $1 == "pixmap" && $2 == "bytes" { pb += $4 }
    END { printf "windows=%d pixmaps=%d GCs=%d fonts=%d cursors=%d pixmap_bytes=%d clients=%d\n", w, p, g, f, c, pb, clients }'
}

# measure_x_server_pid: the Xvfb of this session (found by its auth file).
measure_x_server_pid() {
  pgrep -f -- "-auth $XAUTHORITY" | head -n 1
}

# measure_percent NS SECONDS: CPU nanoseconds over a wall-clock time, as % of one core.
measure_percent() {
  awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.4f\n", ns / (s * 1e9) * 100 }'
}

# measure_median NUMBERS...: the median.
measure_median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- Her on the screen -------------------------------------------------------

# measure_start_her DATA_DIR: starts her (gui_start_mascot), waits for her
# window and the first pass, and sets HER_X, HER_Y to her client area's place.
measure_start_her() {
  gui_start_mascot "$1"
  HER_WINDOW=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
  measure_find_her
  gui_wait_hidden_state
}

# measure_find_her: HER_X, HER_Y (and CLIENT_X, CLIENT_Y for gui-lib) anew,
# after she was dragged.
measure_find_her() {
  gui_client_origin "$HER_WINDOW"
  HER_X=$CLIENT_X HER_Y=$CLIENT_Y
}

# Where to point at her while the balloon is hidden: inside the visible corner
# of the test picture, below its green hole.
measure_her_corner() {
  echo $((HER_X + 192)) $((HER_Y + 190))
}

# measure_menu_choose INDEX: opens her menu with a right click on her corner
# (balloon hidden) and chooses its item INDEX (1 設定, 2 終了) by the keyboard.
# Only while hidden: her keys are global, and Down or Enter act on a shown list.
measure_menu_choose() {
  local x y i
  read -r x y < <(measure_her_corner)
  xdotool mousemove --sync "$x" "$y" click 3
  sleep 0.3
  for ((i = 0; i < $1; i++)); do
    xdotool key Down
    sleep 0.05
  done
  xdotool key Return
}

# measure_quit: ends her from her menu (so that the toolkit reports on exit)
# and waits until she is gone; MASCOT_STATUS is her exit status. Fails when
# she does not end.
measure_quit() {
  measure_menu_choose 2
  gui_wait_until 5000 eval '! kill -0 "$MASCOT_PID" 2>/dev/null' || gui_fail "she did not end from her menu"
  wait "$MASCOT_PID" 2>/dev/null
  MASCOT_STATUS=$?
  gui_started_pids=("${gui_started_pids[@]/$MASCOT_PID/}")
}

# --- Counting calls in her process ----------------------------------------
# User-space probes (perf probe; needs root) on three functions of her binary:
# a pass of the main loop, a picture decode and a window shape rebuild. They
# count calls without changing the program or slowing it measurably.

readonly measure_probed_functions=(
  passes=_ZN8launcher7Module14PassEv
  decodes=_ZN7formats9DecodeBmpESt4spanIKhLm18446744073709551615EE
  shape_rebuilds=_ZN8platform2qt11WindowShape6UpdateER7QWidget
)
measure_probe_group=
measure_probe_perf=

# measure_probe_start BINARY PID FILE: starts counting the calls of that running
# process into FILE. Returns 1 (with a note on stderr) when perf probes cannot
# be used here.
measure_probe_start() {
  local binary=$1 pid=$2 file=$3 probe events=()
  command -v perf >/dev/null 2>&1 || { echo "no perf: calls are not counted" >&2; return 1; }
  measure_probe_group=mascot_measure_$$
  for probe in "${measure_probed_functions[@]}"; do
    # Event names are unique on the whole system, whatever their group.
    perf probe -q -x "$binary" --no-demangle -a "$measure_probe_group:${probe%%=*}_$$=${probe#*=}" 2>/dev/null || {
      echo "perf probe cannot place a probe on ${probe#*=}: calls are not counted" >&2
      measure_probe_stop
      return 1
    }
    events+=(-e "$measure_probe_group:${probe%%=*}_$$")
  done
  perf stat -x, -I 1000 "${events[@]}" -p "$pid" -o "$file" 2>/dev/null &
  measure_probe_perf=$!
  sleep 0.5
}

# measure_probe_counts FILE: the calls counted so far, "passes=N decodes=N
# shape_rebuilds=N".
measure_probe_counts() {
  awk -F, -v group="$measure_probe_group:" '
    !/^#/ && NF > 3 { name = $4; sub(group, "", name); sub(/_[0-9]+$/, "", name); n[name] += $2 }
    END { printf "passes=%d decodes=%d shape_rebuilds=%d\n", n["passes"], n["decodes"], n["shape_rebuilds"] }' "$1"
}

# measure_probe_count FILE NAME: one of those counts.
measure_probe_count() {
  measure_probe_counts "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# measure_probe_stop: ends the counting and removes the probes.
measure_probe_stop() {
  [ "$BASHPID" = "${measure_shell:-}" ] || return 0
  if [ -n "$measure_probe_perf" ]; then
    kill -INT "$measure_probe_perf" 2>/dev/null
    wait "$measure_probe_perf" 2>/dev/null
    measure_probe_perf=
  fi
  if [ -n "$measure_probe_group" ]; then
    perf probe -q -d "$measure_probe_group:*" 2>/dev/null
    measure_probe_group=
  fi
}

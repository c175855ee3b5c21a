#!/usr/bin/env bash
# What she costs while nobody uses her, against a loop that spins the event pump.
#
#   bench/idle/idle_cpu.sh [SECONDS]        (default 60 s for each reading)
#
# In a private X session (Xvfb + openbox) with no input at all it reads, over
# SECONDS each:
#   1. her CPU with the balloon hidden,
#   2. her CPU with the balloon shown (one F12 before the reading),
#   3. the CPU of event_pump_spin, a small Qt window of ours whose loop calls
#      processEvents until 100 ms have passed, again and again: the busy way to
#      wait that her main loop avoids by sleeping in the event dispatcher;
#   4. the CPU of event_pump_spin --sleep, the same window waking on a 100 ms
#      timer and doing nothing else: the floor of any loop that wakes ten
#      times a second on this machine.
# CPU is the scheduler's time of all threads (/proc/PID/task/*/schedstat), as %
# of one core; beside it the X server's CPU in the same time and her main
# thread's voluntary context switches (wake-ups) a second. The last line is the
# ratio of the spinning loop's CPU to hers (the aim: at least 1000).
#
# MASCOT_BUILD_DIR names the build folder to use (see measure-lib.sh).
set -u
source "$(dirname "$0")/measure-lib.sh"
measure_enter_session "$0" "$@"
gui_require convert xdotool xwininfo

seconds=${1:-60}
x_server=$(measure_x_server_pid)
[ -n "$x_server" ] || gui_fail "cannot find this session's X server"

# cpu_reading PID: sets CPU_NS, X_NS (the X server's) and WAKEUPS over SECONDS.
cpu_reading() {
  local pid=$1 cpu0 x0 w0
  cpu0=$(measure_cpu_ns "$pid") x0=$(measure_cpu_ns "$x_server") w0=$(measure_status "$pid" voluntary_ctxt_switches)
  sleep "$seconds"
  CPU_NS=$(($(measure_cpu_ns "$pid") - cpu0))
  X_NS=$(($(measure_cpu_ns "$x_server") - x0))
  WAKEUPS=$(($(measure_status "$pid" voluntary_ctxt_switches) - w0))
}

report() {
  printf '%-28s %9s %% of a core   X server %8s %%   %6s wake-ups/s\n' "$1" \
    "$(measure_percent "$CPU_NS" "$seconds")" "$(measure_percent "$X_NS" "$seconds")" \
    "$(awk -v w="$WAKEUPS" -v s="$seconds" 'BEGIN { printf "%.1f", w / s }')"
}

echo "idle CPU over $seconds s each, no input"
gui_make_data "$GUI_SESSION_DIR/Data"
measure_start_her "$GUI_SESSION_DIR/Data"
sleep 2
cpu_reading "$MASCOT_PID"
hidden_ns=$CPU_NS
report "her, balloon hidden"

xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
sleep 2
cpu_reading "$MASCOT_PID"
report "her, balloon shown"
xdotool key F12
gui_wait_until 2000 gui_balloon_is hidden || gui_fail "F12 did not hide the balloon"
measure_quit

"$MEASURE_TOOLS/event_pump_spin" >"$GUI_SESSION_DIR/spin" 2>&1 </dev/null &
spinner=$!
gui_started_pids+=("$spinner")
gui_wait_until 5000 grep -q '^ready' "$GUI_SESSION_DIR/spin" || gui_fail "event_pump_spin did not start"
sleep 2
cpu_reading "$spinner"
spin_ns=$CPU_NS
report "event_pump_spin"

kill "$spinner"
"$MEASURE_TOOLS/event_pump_spin" --sleep >"$GUI_SESSION_DIR/sleep" 2>&1 </dev/null &
sleeper=$!
gui_started_pids+=("$sleeper")
gui_wait_until 5000 grep -q '^ready' "$GUI_SESSION_DIR/sleep" || gui_fail "event_pump_spin --sleep did not start"
sleep 2
cpu_reading "$sleeper"
report "event_pump_spin --sleep"

awk -v spin="$spin_ns" -v her="$hidden_ns" \
  'BEGIN { if (her > 0) printf "spinning pump / her hidden idle: %.0f x\n", spin / her; else print "her idle CPU was 0 ns" }'

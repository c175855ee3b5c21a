# Sourced by the Windows end-to-end scripts: the processes a script started in
# the background, told apart from strangers. Once the shell has taken in a
# child's end, its number is free for any new process of the machine, and
# numbers wrap around within a minute on a busy one: "kill -0 PID" may then
# find a stranger, and "kill PID" may end one (another session's program).

# still_running PID: that background job of this shell still runs.
still_running() { [[ " $(jobs -rp | tr '\n' ' ') " == *" $1 "* ]]; }

# end_job PID: ends that background job if it still runs, and takes in its end.
end_job() {
  still_running "$1" && kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

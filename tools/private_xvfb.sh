# Sourced by the measuring scripts: a private Xvfb on a display it picks
# itself, and a process's processor time.
#
#   start_xvfb WIDTHxHEIGHT SCRATCH_DIR   sets $xvfb (its pid) and $display;
#                                         with $xvfb_cpu set, the server runs
#                                         on that processor alone
#   stop_xvfb
#   cpu_nanos PID                         processor time so far, in
#                                         nanoseconds, of its threads

start_xvfb() {
  rm -f "$2/display"
  exec 4>"$2/display"
  local pin=()
  [ -n "${xvfb_cpu:-}" ] && pin=(taskset -c "$xvfb_cpu")
  "${pin[@]}" Xvfb -displayfd 4 -screen 0 "${1}x24" -nolisten tcp 2>/dev/null &
  xvfb=$!
  exec 4>&-
  for _ in $(seq 200); do
    [ -s "$2/display" ] && break
    sleep 0.05
  done
  display=:$(head -n 1 "$2/display")
}

stop_xvfb() {
  if [ -n "${xvfb:-}" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  xvfb=
}

# The scheduler's own count, to the nanosecond: /proc/PID/stat counts in
# clock ticks, a hundredth of a second, and a paced show's 2 % over six
# seconds is only a dozen of them. A thread that has ended is no longer
# counted.
cpu_nanos() {
  local task nanos total=0
  for task in /proc/"$1"/task/*/schedstat; do
    read -r nanos _ 2>/dev/null <"$task" && total=$((total + nanos))
  done
  echo "$total"
}

# Sourced by the measuring scripts: a private Xvfb on a display it picks
# itself, and a process's processor time.
#
#   start_xvfb WIDTHxHEIGHT SCRATCH_DIR   sets $xvfb (its pid) and $display;
#                                         with $xvfb_cpu set, the server runs
#                                         on that processor alone
#   stop_xvfb
#   ticks PID                             user + system clock ticks so far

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

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

#!/bin/bash
# What presenting costs the show against what it should cost, each figure
# beside its target, on private Xvfb servers:
# - paced at 100000 points a second, the show's and the X server's processor
#   time together at 1920x1080 (target 2 % of a core) and 3840x2160 (3 %),
#   frames at the display's rate, and beside it the lightest peer's;
# - the wallpaper at its own pace and frames a second on the bare server's
#   root window, at 1920x1080 (target 1 %);
# - unpaced, screen-filling flows (LORENZ2, ROSSLER) at 3840x2160: the points
#   a second drawn against attractor-still drawing the same logged scene
#   headless (processor time; target 0.9), and the frames a second (target
#   50); at 7680x4320 the frames a second (target 20).
#
# On a shared machine each figure moves by a tenth or more from run to run:
# the unpaced 3840x2160 pairs (show, then attractor-still) are run ROUNDS
# times (3 unless set), and their median is given with the range.
#
#   tools/present_targets.sh BUILD_DIR [SECONDS]
set -eu

build=$1
seconds=${2:-6}
rounds=${ROUNDS:-3}
show=$build/attractor-show
still=$build/attractor-still
. "$(dirname "$0")/private_xvfb.sh"
scratch=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$scratch"' EXIT

# Where two processors are there to be had, the show and the X server run on
# them alone: where the kernel puts them moves the figures too. Paced, both
# may use either (each mostly sleeps while the other works, and the kernel
# often runs both on one); unpaced, the show and attractor-still have one and
# the X server the other, so that the server takes nothing from the show's
# time.
mapfile -t cpus < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
run_on=()
on_both() {
  if [ "${#cpus[@]}" -ge 2 ]; then
    xvfb_cpu=${cpus[-2]},${cpus[-1]}
    run_on=(taskset -c "$xvfb_cpu")
  fi
}
on_one_each() {
  if [ "${#cpus[@]}" -ge 2 ]; then
    xvfb_cpu=${cpus[-1]}
    run_on=(taskset -c "${cpus[-2]}")
  fi
}

percent() { echo "$1 * 100 / 1000000000 / $seconds" | bc -l; }

# The processor time PID and the X server take over the next $seconds, in
# nanoseconds: $pid_ns and $x_ns.
measure_span() {
  local x_before pid_before
  x_before=$(cpu_nanos "$xvfb")
  pid_before=$(cpu_nanos "$1")
  sleep "$seconds"
  pid_ns=$(($(cpu_nanos "$1") - pid_before))
  x_ns=$(($(cpu_nanos "$xvfb") - x_before))
}

# The show on $display for $seconds with the arguments given; its statistics
# in $scratch/stats, its scene log in $scratch/log, the show's and the X
# server's processor time in nanoseconds in $show_ns and $x_ns.
run_show() {
  rm -f "$scratch/log"
  DISPLAY=$display SDL_VIDEODRIVER=x11 ATTRACTOR_SHOW_STATS=1 "${run_on[@]}" "$show" --seed "$seed" \
    --log "$scratch/log" "$@" 2>"$scratch/stats" &
  local pid=$!
  # Counted from the first scene on: the window's set-up is not presenting.
  for _ in $(seq 200); do
    grep -q '^start ' "$scratch/log" 2>/dev/null && break
    sleep 0.05
  done
  measure_span "$pid"
  show_ns=$pid_ns
  kill -TERM "$pid"
  wait "$pid" || true
}

summary() { grep -v ': scene ' "$scratch/stats" | tail -n 1; }
frames_per_second() {
  summary | sed -n 's/.*in \([0-9.]*\) s .*; \([0-9]*\) frames presented.*/\2 \1/p' |
    awk '{ printf "%.0f", $1 / $2 }'
}

# The yardstick beside the paced show: the lightest of xscreensaver's own
# hacks that draw all the time (PEERS), each on the same server, processors
# and span as the show, where xscreensaver's hacks are installed. The
# machine's load moves them as much as the show.
peer_dir=/usr/libexec/xscreensaver
read -r -a peers <<<"${PEERS:-penrose abstractile popsquares swirl}"
run_peers() {
  local peer pid peer_ns lightest='' lightest_ns=0
  for peer in "${peers[@]}"; do
    [ -x "$peer_dir/$peer" ] || continue
    DISPLAY=$display "${run_on[@]}" "$peer_dir/$peer" -root >/dev/null 2>&1 &
    pid=$!
    sleep 1
    measure_span "$pid"
    peer_ns=$((pid_ns + x_ns))
    # A hack that has ended on its own drew nothing to measure.
    if ! kill -TERM "$pid" 2>/dev/null; then
      printf '  %s ended by itself: not measured\n' "$peer"
      wait "$pid" || true
      continue
    fi
    wait "$pid" || true
    if [ -z "$lightest" ] || [ "$peer_ns" -lt "$lightest_ns" ]; then
      lightest=$peer
      lightest_ns=$peer_ns
    fi
  done
  if [ -n "$lightest" ]; then
    printf '  the lightest peer at %s: %s, itself + X server %.1f%% of a core\n' "$1" "$lightest" \
      "$(percent "$lightest_ns")"
  else
    printf '  no peer measured: none of %s in %s\n' "${peers[*]}" "$peer_dir"
  fi
}

# What the last run_show cost, beside its target in percent of a core.
say_cost() {
  printf '%s: show %.1f%% + X server %.1f%% = %.1f%% of a core (target <= %s%%), %s frames a second\n' \
    "$1" "$(percent "$show_ns")" "$(percent "$x_ns")" "$(percent $((show_ns + x_ns)))" "$2" \
    "$(frames_per_second)"
}

seed=4
on_both
for case in 1920x1080:2 3840x2160:3; do
  size=${case%:*}
  target=${case#*:}
  start_xvfb "$size" "$scratch"
  run_show --pace 100000
  say_cost "paced 100000 at $size" "$target"
  run_peers "$size"
  if [ "$size" = 1920x1080 ]; then
    run_show --wallpaper
    say_cost "the wallpaper at $size" 1
  fi
  stop_xvfb
done

# The median of the numbers given, and their range.
median_and_range() {
  printf '%s\n' "$@" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%s (%s-%s in %d rounds)", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}

# The show's picture is in huge pages only where the kernel gives shared
# memory huge pages (the bracketed choice).
shmem_huge=/sys/kernel/mm/transparent_hugepage/shmem_enabled
printf 'huge pages for shared memory: %s\n' "$(cat "$shmem_huge" 2>/dev/null || echo 'not offered')"

on_one_each
for size in 3840x2160 7680x4320; do
  start_xvfb "$size" "$scratch"
  # Seeds whose first draws of these scenes fill the screen.
  for scene_seed in LORENZ2:4 ROSSLER:1; do
    scene=${scene_seed%:*}
    seed=${scene_seed#*:}
    if [ "$size" != 3840x2160 ]; then
      run_show --scenes "$scene" --seconds 3600
      printf 'unpaced %s at %s: %s frames a second (target >= 20)\n' "$scene" "$size" \
        "$(frames_per_second)"
      continue
    fi
    ratios=()
    rates=()
    for _ in $(seq "$rounds"); do
      # One scene for the whole run: the drawing is measured, not a scene's
      # start.
      run_show --scenes "$scene" --seconds 3600
      # The scene still runs when the show ends: its start line and the
      # points the show drew.
      scene_line=$(grep '^start ' "$scratch/log" | tail -n 1)
      shown=$(summary | sed -n 's/.*: \([0-9]*\) points in \([0-9.]*\) s .*/\1 \2/p')
      points=${shown%% *}
      rates+=("$(frames_per_second)")
      # attractor-still's processor time for the same points at the same size.
      still_seconds=$(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(usage.ru_utime + usage.ru_stime)' "${run_on[@]}" "$still" --replay "$scene_line" \
        --points "$points" --size "$size" --output "$scratch/still.png")
      ratios+=("$(echo "$shown $still_seconds $points" |
        awk '{ printf "%.2f", ($1 / $2) / ($4 / $3) }')")
    done
    printf 'unpaced %s at %s: %s of the headless points a second (target >= 0.9), %s frames a second (target >= 50)\n' \
      "$scene" "$size" "$(median_and_range "${ratios[@]}")" "$(median_and_range "${rates[@]}")"
  done
  stop_xvfb
done

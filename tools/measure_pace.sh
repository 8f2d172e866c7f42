#!/bin/bash
# What the show costs at a screen size and a pace: the show runs on a private
# Xvfb of that size for SECONDS with a fixed seed, and its statistics' summary
# (points a second, frames, time presenting, its processor time) is printed,
# with the X server's processor time beside it. PACE "none" is the unpaced
# show.
#
#   tools/measure_pace.sh BUILD/attractor-show WIDTHxHEIGHT SECONDS PACE...
set -eu

if [ $# -lt 4 ]; then
  echo "usage: $0 ATTRACTOR_SHOW WIDTHxHEIGHT SECONDS PACE..." >&2
  exit 2
fi
show=$1
size=$2
seconds=$3
shift 3

. "$(dirname "$0")/private_xvfb.sh"
scratch=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$scratch"' EXIT
start_xvfb "$size" "$scratch"

for pace in "$@"; do
  args=(--seed "${SEED:-4}" --seconds 5)
  [ "$pace" != none ] && args+=(--pace "$pace")
  before=$(cpu_nanos $xvfb)
  DISPLAY=$display SDL_VIDEODRIVER=x11 ATTRACTOR_SHOW_STATS=1 "$show" "${args[@]}" \
    2>"$scratch/stats" &
  pid=$!
  sleep "$seconds"
  kill -TERM $pid
  wait $pid || true
  after=$(cpu_nanos $xvfb)
  summary=$(grep -v ': scene ' "$scratch/stats" | tail -n 1)
  printf '%s pace %s, X server %.1f%% of a core: %s\n' "$size" "$pace" \
    "$(echo "($after - $before) * 100 / 1000000000 / $seconds" | bc -l)" "${summary#attractor-show: }"
done

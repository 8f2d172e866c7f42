#!/bin/sh
# Every scene through attractor-still built with the sanitizers: a few seeds
# each, 10^6 points a run, the picture written and thrown away. Any report
# from AddressSanitizer or UndefinedBehaviorSanitizer (which end the run with
# a non-zero status), any other failure or any line on stderr fails the sweep.
#
#   tools/sanitizer_sweep.sh BUILD/attractor-still [JOBS]
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 ATTRACTOR_STILL [JOBS]" >&2
  exit 2
fi
still=$1
jobs=${2:-$(nproc)}
seeds="1 2 3"
points=1000000

if [ ! -x "$still" ]; then
  echo "$0: $still is not built" >&2
  exit 1
fi

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# One line a run: scene number and seed.
"$still" --list | while read -r number name _family; do
  for seed in $seeds; do echo "$number $seed"; done
done >"$log/runs"

# shellcheck disable=SC2016 # expanded by the inner shell
xargs -P "$jobs" -L 1 sh -c '
  still=$1 log=$2 points=$3 scene=$4 seed=$5
  if ! "$still" --scene "$scene" --seed "$seed" --points "$points" --output - \
      >/dev/null 2>"$log/$scene-$seed.err" || [ -s "$log/$scene-$seed.err" ]; then
    echo "FAILED: $still --scene $scene --seed $seed --points $points --output -"
    sed "s/^/  /" "$log/$scene-$seed.err"
    exit 255
  fi' sweep "$still" "$log" "$points" <"$log/runs" || {
  echo "sanitizer sweep: a run failed" >&2
  exit 1
}
echo "sanitizer sweep: $(wc -l <"$log/runs") runs of $points points, every scene, seeds $seeds: clean"

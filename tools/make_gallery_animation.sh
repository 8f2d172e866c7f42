#!/bin/sh
# The animation at the top of the README: ten seconds of one bright scene
# growing as the show draws it in a screen saver's window, with a fixed
# seed, OUTDIR/show.gif.
#
#   tools/make_gallery_animation.sh BUILD/attractor-still OUTDIR
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 ATTRACTOR_STILL OUTDIR" >&2
  exit 2
fi
still=$1
out=$2
if [ ! -x "$still" ]; then
  echo "$0: $still is not built" >&2
  exit 1
fi

mkdir -p "$out"
"$still" --scene Hop3 --seed 1 --size 1024x768 --animate "$out/show.gif"
echo "gallery: $out/show.gif, $(wc -c <"$out/show.gif") bytes"

#!/bin/sh
# Renders every scene at 1024x768 with a fixed seed into OUTDIR, one PNG a
# scene named NN-Name.png, and the contact sheet of them all,
# OUTDIR/contact-sheet.png; then every scene again as a density render (more
# points, drawn twice as large), of which only the contact sheet is kept,
# OUTDIR/density-sheet.png: an RGB picture a scene would weigh megabytes.
# gallery-sheet is the one built beside attractor-still.
#
#   tools/make_gallery.sh BUILD/attractor-still OUTDIR
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 ATTRACTOR_STILL OUTDIR" >&2
  exit 2
fi
still=$1
out=$2
sheet_maker=$(dirname "$still")/gallery-sheet
seed=1

for tool in "$still" "$sheet_maker"; do
  if [ ! -x "$tool" ]; then
    echo "$0: $tool is not built" >&2
    exit 1
  fi
done

mkdir -p "$out"
# Pictures of scenes that have since been renamed must not linger.
rm -f "$out"/[0-9][0-9]-*.png

"$still" --list | while read -r number name _family; do
  picture=$(printf '%s/%02d-%s.png' "$out" "$number" "$name")
  "$still" --scene "$number" --seed "$seed" --size 1024x768 --output "$picture"
done

"$sheet_maker" "$out/contact-sheet.png" "$out"/[0-9][0-9]-*.png

density=$(mktemp -d)
trap 'rm -rf "$density"' EXIT
"$still" --list | while read -r number name _family; do
  picture=$(printf '%s/%02d-%s.png' "$density" "$number" "$name")
  "$still" --scene "$number" --seed "$seed" --size 1024x768 --points 20000000 \
    --render density --supersample 2 --output "$picture"
done
"$sheet_maker" --rgb "$out/density-sheet.png" "$density"/[0-9][0-9]-*.png

echo "gallery: $(ls "$out"/[0-9][0-9]-*.png | wc -l) scenes, $out/contact-sheet.png and $out/density-sheet.png"

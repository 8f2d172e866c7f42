#!/bin/sh
# Renders every scene at 1024x768 into OUTDIR, one PNG a scene named
# NN-Name-seed-S.png, and the contact sheet of them all,
# OUTDIR/contact-sheet.png; then every scene again as a density render (more
# points, drawn twice as large, in the fire colour map with equalised tones),
# of which only the contact sheet is kept, OUTDIR/density-sheet.png: an RGB
# picture a scene would weigh megabytes. Each scene is drawn with the first
# seed (1, 2, 3, ...) whose pictures both light at least 3% of their pixels;
# the tiles' labels say it. gallery-sheet and picture-facts are the ones
# built beside attractor-still.
#
#   tools/make_gallery.sh BUILD/attractor-still OUTDIR
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 ATTRACTOR_STILL OUTDIR" >&2
  exit 2
fi
still=$1
out=$2
tools=$(dirname "$still")
sheet_maker=$tools/gallery-sheet
facts=$tools/picture-facts
least_lit=0.03
last_seed=100

for tool in "$still" "$sheet_maker" "$facts"; do
  if [ ! -x "$tool" ]; then
    echo "$0: $tool is not built" >&2
    exit 1
  fi
done

mkdir -p "$out"
# Pictures of scenes that have since been renamed must not linger.
rm -f "$out"/[0-9][0-9]-*.png

density=$(mktemp -d)
trap 'rm -rf "$density"' EXIT

# Whether the picture lights at least $least_lit of its pixels.
lit_enough() {
  "$facts" "$1" | awk -v least="$least_lit" '{ split($1, lit, "="); exit !(lit[2] >= least) }'
}

"$still" --list | while read -r number name _family; do
  seed=1
  while :; do
    base=$(printf '%02d-%s-seed-%d.png' "$number" "$name" "$seed")
    "$still" --scene "$number" --seed "$seed" --size 1024x768 --output "$density/palette.png"
    "$still" --scene "$number" --seed "$seed" --size 1024x768 --points 20000000 \
      --render density --supersample 2 --colours fire --tone equalize \
      --output "$density/density.png"
    if lit_enough "$density/palette.png" && lit_enough "$density/density.png"; then
      mv "$density/palette.png" "$out/$base"
      mv "$density/density.png" "$density/$base"
      break
    fi
    if [ "$seed" -ge "$last_seed" ]; then
      echo "$0: $name lights less than $least_lit of its pixels with every seed to $last_seed" >&2
      exit 1
    fi
    seed=$((seed + 1))
  done
done

"$sheet_maker" "$out/contact-sheet.png" "$out"/[0-9][0-9]-*.png
"$sheet_maker" --rgb "$out/density-sheet.png" "$density"/[0-9][0-9]-*.png

echo "gallery: $(ls "$out"/[0-9][0-9]-*.png | wc -l) scenes, $out/contact-sheet.png and $out/density-sheet.png"

#!/bin/sh
# The gallery's pictures against the density render's targets: every tile
# lit at least 3%; in a colour map, the lit pixels' mean HSV saturation at
# least 0.5 and the 10th to 90th percentile of their luminance at least 0.3
# apart. Draws the density renders as tools/make_gallery.sh does, for the
# seeds its file names say, and prints picture-facts' line for each, then a
# summary; the status is 1 when a target is missed.
#
#   tools/gallery_facts.sh BUILD/attractor-still GALLERY_DIR [STILL_OPTION...]
set -eu

if [ $# -lt 2 ]; then
  echo "usage: $0 ATTRACTOR_STILL GALLERY_DIR [ATTRACTOR_STILL_OPTION...]" >&2
  exit 2
fi
still=$1
gallery=$2
shift 2
facts=$(dirname "$still")/picture-facts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for picture in "$gallery"/[0-9][0-9]-*-seed-*.png; do
  base=$(basename "$picture" .png)
  number=${base%%-*}
  seed=${base##*-}
  "$still" --scene "$((1${number} - 100))" --seed "$seed" --size 1024x768 --points 20000000 \
    --render density --supersample 2 --colours fire --tone equalize "$@" \
    --output "$work/$base.png"
done

echo "palette pictures:"
"$facts" "$gallery"/[0-9][0-9]-*-seed-*.png | tee "$work/palette.facts"
echo "density renders:"
"$facts" "$work"/*.png | tee "$work/density.facts"
awk '
  FNR == 1 { sheet++ }
  { split($1, lit, "="); split($2, sat, "="); split($5, spread, "=") }
  lit[2] < 0.03 { dark++ }
  sheet == 2 { n++; saturation += sat[2]; if (sat[2] < 0.5) pale++; if (spread[2] < 0.3) flat++
               if (least == "" || spread[2] < least) least = spread[2]
               if (low == "" || sat[2] < low) low = sat[2] }
  END {
    printf "tiles under 3%% lit: %d; density: mean saturation %.3f (least %.3f, %d under 0.5), least spread %.3f (%d under 0.3)\n",
      dark, saturation / n, low, pale, least, flat
    exit (dark + pale + flat > 0)
  }' "$work/palette.facts" "$work/density.facts"

#!/usr/bin/env bash
# Regenerates the raster artwork in resources/ from its SVG sources in
# resources/artwork/: the header band picture Background.png with its
# double-size Background@2x.png, and the application icon icon.ico; and the
# double-size companions NAME@2x.svg of the glyphs. The results are committed;
# run this after changing a source and commit both.
#
# Needs rsvg-convert (librsvg2-bin), icotool (icoutils) and ImageMagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
artwork="$root/resources/artwork"
out="$root/resources"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The band is stretched over a 720 x 320 widget, so it is drawn at exactly that size.
rsvg-convert --width 720 --height 320 --format png \
    --output "$work/background.png" "$artwork/background.svg"
convert "$work/background.png" -strip -define png:color-type=6 "PNG32:$out/Background.png"

# On a screen scaled above 100 % Qt takes NAME@2x.EXT for a style sheet's picture
# and draws it at half its pixel size, so it stays sharp up to 200 %.
rsvg-convert --width 1440 --height 640 --format png \
    --output "$work/background@2x.png" "$artwork/background.svg"
convert "$work/background@2x.png" -strip -define png:color-type=6 "PNG32:$out/Background@2x.png"
# An SVG is rendered at the size its root element gives: the same drawing, twice as large.
for glyph in common_close common_feedback_success_lg common_feedback_warning_lg; do
    perl -pe 's/(<svg\b[^>]*?)width="(\d+)" height="(\d+)"/$1 . "width=\"" . 2 * $2 . "\" height=\"" . 2 * $3 . "\""/e' \
        "$out/$glyph.svg" >"$out/$glyph@2x.svg"
done

# Eleven images: 256 px stored as PNG, 128 down to 16 px at 32 bits per pixel,
# and a 256-colour 16 px image for shells that ask for a palette icon. icotool
# picks each image's depth from its pixels: soft edges give 32 bits, while the
# palette image has on/off transparency and so is stored at 8 bits.
sizes=(128 96 80 72 64 48 32 24 16)
rsvg-convert --width 256 --height 256 --format png --output "$work/icon-256.png" "$artwork/icon.svg"
args=(--raw="$work/icon-256.png")
for size in "${sizes[@]}"; do
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$work/icon-$size.png" "$artwork/icon.svg"
    args+=("$work/icon-$size.png")
done

convert "$work/icon-16.png" -strip -channel A -threshold 50% +channel -colors 255 \
    "PNG8:$work/icon-16-palette.png"
args+=("$work/icon-16-palette.png")

icotool --create --output="$out/icon.ico" "${args[@]}"
icotool --list "$out/icon.ico"

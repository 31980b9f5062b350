#!/usr/bin/env bash
# Renders src/*.svg into the icons and the reward picture next to this script,
# and the desktop icon at the hicolor theme's sizes into hicolor/.
# Needs rsvg-convert (librsvg2-bin), convert (ImageMagick) and python3.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$here/src
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# rgba NAME SIZE [convert options...] -> $tmp/NAME-SIZE.rgba
# Alpha is cut to on/off here because an ICO's AND mask has no half-tones.
rgba() {
    local name=$1 size=$2
    shift 2
    rsvg-convert -w "$size" -h "$size" "$src/$name.svg" -o "$tmp/$name-$size.png"
    convert "$tmp/$name-$size.png" -channel A -threshold 50% +channel "$@" \
        -depth 8 "RGBA:$tmp/$name-$size.rgba"
}

# The 16-colour drawings use only the standard palette; pack.py maps them exactly.
rgba icon 32
rgba clock 32
rgba clock-16 16
rgba hand 32
rgba hand-16 16
rgba question 32
rgba pointer_hand 32
# The 256-colour ones are smooth-shaded; 255 colours leave entry 0 for the mask.
rgba arrows 32 +dither -colors 255
rgba pointer_globe 32 +dither -colors 255

pack() { python3 "$here/pack.py" "$@"; }
pack ico "$here/icon.ico" 4 "$tmp/icon-32.rgba:32"
pack ico "$here/clock.ico" 4 "$tmp/clock-32.rgba:32" "$tmp/clock-16-16.rgba:16"
pack ico "$here/hand.ico" 4 "$tmp/hand-32.rgba:32" "$tmp/hand-16-16.rgba:16"
pack ico "$here/question.ico" 4 "$tmp/question-32.rgba:32"
pack ico "$here/pointer_hand.ico" 4 "$tmp/pointer_hand-32.rgba:32"
pack ico "$here/arrows.ico" 8 "$tmp/arrows-32.rgba:32"
pack ico "$here/pointer_globe.ico" 8 "$tmp/pointer_globe-32.rgba:32"

rsvg-convert -w 420 -h 364 "$src/reward.svg" -o "$tmp/reward.png"
convert "$tmp/reward.png" -background white -alpha remove -alpha off \
    +dither -colors 256 -depth 8 "RGB:$tmp/reward.rgb"
pack gif "$here/reward.gif" 420 364 "$tmp/reward.rgb"

# The same at twice the density, for screens that scale by 2: Qt picks a
# "@2x" file by itself. Its SVG renderer cannot draw this one (the friends take
# their colours from their <use>), so the program does not draw it itself.
rsvg-convert -w 840 -h 728 "$src/reward.svg" -o "$tmp/reward-2x.png"
convert "$tmp/reward-2x.png" -background white -alpha remove -alpha off \
    +dither -colors 256 -depth 8 "RGB:$tmp/reward-2x.rgb"
pack gif "$here/reward@2x.gif" 840 728 "$tmp/reward-2x.rgb"

# The desktop icon at every size of the hicolor theme. rsvg-convert writes no
# time stamp, so a new run gives the same bytes.
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$here/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$src/icon.svg" -o "$here/hicolor/${size}x${size}/apps/chiffrelune.png"
done

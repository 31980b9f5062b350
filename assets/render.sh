#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders src/*.svg into the icons and the reward picture next to this script,
# or into OUTDIR, and the desktop icon at the hicolor theme's sizes into
# hicolor/ there. Needs rsvg-convert (librsvg2-bin), convert (ImageMagick) and
# icotool (icoutils).
#
# usage: render.sh [OUTDIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$here/src
out=${1:-$here}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# png NAME SIZE [convert options...] -> $tmp/NAME-SIZE.png, 8-bit RGBA
# Alpha is cut to on/off because an ICO's AND mask has no half-tones, and the
# pixels it hides are made black: under a set AND bit a black XOR pixel leaves
# the screen untouched, any other colour would invert it.
png() {
    local name=$1 size=$2
    shift 2
    rsvg-convert -w "$size" -h "$size" "$src/$name.svg" -o "$tmp/$name-$size-svg.png"
    convert "$tmp/$name-$size-svg.png" -channel A -threshold 50% +channel \
        -background black -alpha background "$@" -depth 8 "PNG32:$tmp/$name-$size.png"
}

# The 16-colour drawings use only the standard palette, so icotool's table of
# the colours in use holds at most 16.
png icon 32
png clock 32
png clock-16 16
png hand 32
png hand-16 16
png question 32
png pointer_hand 32
# The 256-colour ones are smooth-shaded; 255 colours leave room for the black
# of the transparent ground.
png arrows 32 +dither -colors 255
png pointer_globe 32 +dither -colors 255

icotool -c -o "$out/icon.ico" -b 4 "$tmp/icon-32.png"
icotool -c -o "$out/clock.ico" -b 4 "$tmp/clock-32.png" -b 4 "$tmp/clock-16-16.png"
icotool -c -o "$out/hand.ico" -b 4 "$tmp/hand-32.png" -b 4 "$tmp/hand-16-16.png"
icotool -c -o "$out/question.ico" -b 4 "$tmp/question-32.png"
icotool -c -o "$out/pointer_hand.ico" -b 4 "$tmp/pointer_hand-32.png"
icotool -c -o "$out/arrows.ico" -b 8 "$tmp/arrows-32.png"
icotool -c -o "$out/pointer_globe.ico" -b 8 "$tmp/pointer_globe-32.png"

# GIF87a has no extension blocks, so ImageMagick writes none; the table has as
# many entries as the next power of two above the colours, 256 here. -depth 8
# rounds the quantized colours once, before the table is written.
rsvg-convert -w 420 -h 364 "$src/reward.svg" -o "$tmp/reward.png"
convert "$tmp/reward.png" -background white -alpha remove -alpha off \
    +dither -colors 256 -depth 8 "GIF87:$out/reward.gif"

# The same at twice the density, for screens that scale by 2: Qt picks a
# "@2x" file by itself. Its SVG renderer cannot draw this one (the friends take
# their colours from their <use>), so the program does not draw it itself.
rsvg-convert -w 840 -h 728 "$src/reward.svg" -o "$tmp/reward-2x.png"
convert "$tmp/reward-2x.png" -background white -alpha remove -alpha off \
    +dither -colors 256 -depth 8 "GIF87:$out/reward@2x.gif"

# The desktop icon at every size of the hicolor theme. rsvg-convert writes no
# time stamp, so a new run gives the same bytes.
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$out/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$src/icon.svg" -o "$out/hicolor/${size}x${size}/apps/chiffrelune.png"
done

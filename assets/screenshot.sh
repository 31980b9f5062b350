#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes screenshot.png next to this script, the metainfo's screenshot: the
# real program just started, in its IceWM frame on Xvfb, the pointer on the
# cell of 7 X 6 so that its highlight shows.
#
# usage: assets/screenshot.sh PATH/TO/chiffrelune
# Needs Xvfb, xauth, icewm, x11-utils, xdotool and ImageMagick (./test.sh
# installs them).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shots=$(mktemp -d)
source "$here/../tests/e2e/lib.sh" "$1" "$shots" screenshot
trap 'cleanup; rm -rf "$shots"' EXIT

start_desktop icewm
start_app
point_at_cell 42
highlighted() { shot window && [ "$(cell_hex "$out/window.png" 42)" = FF0000 ]; }
poll 10 highlighted || fatal "cell 42 turns red under the pointer" "see $out/window.png"
# The window with its frame, without metadata (dates), so that the same
# window gives the same file.
convert "$out/window.png" -crop "$((gw + fl + fr))x$((gh + ft + fb))+$((gx - fl))+$((gy - ft))" +repage \
    -strip "$here/screenshot.png"
ok "$here/screenshot.png: $(identify -format '%wx%h' "$here/screenshot.png")"
finish

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes screenshot-carnet.png next to this script, the metainfo's second
# screenshot: the carnet window of a small fixture carnet, in its IceWM frame
# on Xvfb, the pointer on 7 X 8 so that its line shows.
#
# usage: assets/screenshot-carnet.sh PATH/TO/chiffrelune PATH/TO/carnet_fixture
# (both in build/ after a build). Needs what screenshot.sh needs.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shots=$(mktemp -d)
fixture=$(realpath "$2")
source "$here/../tests/e2e/lib.sh" "$1" "$shots" screenshot-carnet
trap 'cleanup; rm -rf "$shots"' EXIT

"$fixture" small "$work/zoe.sqlite"
start_desktop icewm
env XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" XDG_RUNTIME_DIR="$work/runtime" \
    "$app" --carnet "$work/zoe.sqlite" >"$out/app.log" 2>&1 &
app_pid=$!
carnet_mapped() { win=$(visible_window '^Chiffrelune' "$app_pid") && [ -n "$win" ] && managed "$win"; }
poll 10 carnet_mapped || fatal "the carnet window maps" "see $out/app.log"
geometry "$win"
# The grid's cells, below the period and the summary: 7 X 8 is row 8, column 9.
cell_w=$(((gw * 3 / 5 - 60) / 11))
xdotool mousemove "$(sx $((44 + 8 * cell_w + cell_w / 2)))" "$(sy 302)"
sleep 1
shot window
convert "$out/window.png" -crop "$((gw + fl + fr))x$((gh + ft + fb))+$((gx - fl))+$((gy - ft))" +repage \
    -strip "$here/screenshot-carnet.png"
ok "$here/screenshot-carnet.png: $(identify -format '%wx%h' "$here/screenshot-carnet.png")"
finish

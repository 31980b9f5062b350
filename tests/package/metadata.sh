#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the metainfo and the manual page of a build pass their
# validators; the icons in the tree are the SVG's rendering at each size, and
# the metainfo gives the screenshot's real size.
#
# usage: metadata.sh SOURCE_DIR BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need desktop-file-validate appstreamcli appstream-util man rsvg-convert compare identify
src=$(realpath "$1")
built=$(realpath "$2")/packaging
desktop=$built/org.example.chiffrelune.desktop
metainfo=$built/org.example.chiffrelune.metainfo.xml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

validate "desktop-file-validate accepts the desktop entry" desktop_valid "$desktop"
validate "appstreamcli validate --pedantic accepts the metainfo" appstreamcli_valid "$metainfo"
validate "appstream-util validate-relax accepts the metainfo" appstream_util_valid "$metainfo"
validate "man and groff have no warning on chiffrelune(6)" manual_clean "$built/chiffrelune.6"

entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the dock matches the window by its class: StartupWMClass=chiffrelune" "it is '$(entry StartupWMClass)'" \
    [ "$(entry StartupWMClass)" = chiffrelune ]
check "the entry's icon is the icons' name" "Icon=$(entry Icon)" [ "$(entry Icon)" = chiffrelune ]

for size in 16 22 24 32 48 64 128 256; do
    icon=$src/assets/hicolor/${size}x${size}/apps/chiffrelune.png
    rsvg-convert -w "$size" -h "$size" "$src/assets/src/icon.svg" -o "$work/$size.png"
    same_icon() { [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] &&
        [ "$(compare -metric AE "$icon" "$work/$size.png" null: 2>&1)" = 0 ]; }
    check "the ${size} px icon is the SVG's rendering (assets/render.sh)" "see $icon" same_icon
done

shot_size=$(identify -format 'width="%w" height="%h"' "$src/assets/screenshot.png")
check "the metainfo gives the screenshot's size, $shot_size" "$(grep '<image' "$metainfo")" \
    grep -q "<image type=\"source\" $shot_size>" "$metainfo"
carnet_size=$(identify -format 'width="%w" height="%h"' "$src/assets/screenshot-carnet.png")
check "the metainfo gives the carnet screenshot's size, $carnet_size" "$(grep '<image' "$metainfo")" \
    grep -q "<image type=\"source\" $carnet_size>https://example.org/chiffrelune/screenshot-carnet.png" "$metainfo"
check "the desktop entry's action opens the carnet" "$(grep -A3 'Desktop Action' "$desktop")" \
    grep -qx 'Exec=.*/chiffrelune --carnet' "$desktop"
finish

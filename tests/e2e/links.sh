#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end check of the help's links where nothing can open them (no
# xdg-open, no browser on the PATH): each click costs one line of ours on
# standard error, and the game goes on.
#
# usage: links.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" links
start_desktop icewm
mkdir -p "$work/nothing"
start_app PATH="$work/nothing"

help_shown() { shot help && [ "$(cell_hex "$out/help.png" 0)" != FFFFFF ]; }
click_at 244 380
check "Aide / A Propos opens the help" "see $out/help.png" poll 5 help_shown
click_at 650 397
click_at 384 400
reports() { grep -c '^chiffrelune.links: aucun programme n.ouvre « ' "$out/app.log" || true; }
two_reports() { [ "$(reports)" -eq 2 ]; }
check "one line on standard error for each link" "$(cat "$out/app.log")" poll 5 two_reports
mail=$(grep -c "« mailto:auteur@example.org?subject=$(basename "$app") V1.0.0 »" "$out/app.log" || true)
web=$(grep -c '« https://example.org/ »' "$out/app.log" || true)
named() { [ "$mail" -eq 1 ] && [ "$web" -eq 1 ]; }
check "they name the mail and the web address" "$(cat "$out/app.log")" named
qt=$(grep -c 'Unable to detect' "$out/app.log" || true)
check "and no other line says the same" "$(cat "$out/app.log")" [ "$qt" -eq 0 ]
check "the game goes on" "it has ended" alive
finish

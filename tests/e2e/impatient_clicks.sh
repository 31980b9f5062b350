#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A child who clicks on and on while corrections are shown: 300 wrong clicks,
# three a second, on a cell that no correction frame covers, with a stack of
# 512 KB. The clicks made during a pause are no answers, so the judgements do
# not nest and none is left waiting: the program lives through it, and the
# window answers at once after it.
#
# usage: impatient_clicks.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" impatient_clicks
start_desktop icewm
# For the program and what the script starts after it.
ulimit -s 512
start_app

painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

frame_shown() { [ "$(count_colour "$1" "$gw" "$gh" "$gx" "$gy" FF8000)" -gt 10000 ]; }

# Goal 50, "No Stress" (no time-out), "Commencer".
click_at 194 31
click_at 184 112
click_at 292 150
poll 5 question_shown || fatal "a \"No Stress\" game starts" "see $out/question.png"

# Cell 0: left of the frame and above it where it lies high; never a product
# while 0, 1 and 10 are avoided.
point_at_cell 0
clicking_since=$EPOCHREALTIME
xdotool click --repeat 300 --delay 333 1
clicked_ms=$(elapsed_ms "$clicking_since")
clicked_for=$(elapsed "$clicking_since")
last_click=$EPOCHREALTIME
check "the program lives through 300 clicks in $clicked_for s" "see $out/app.log" alive
alive || finish
stack_kb=$(sed -n 's/^VmStk:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$app_pid/status")
ok "its stack reached $stack_kb kB"

frame_gone() { shot after && ! frame_shown "$out/after.png"; }
if poll 4 frame_gone; then
    ok "the last correction ends $(elapsed "$last_click") s after the last click"
else
    not_ok "the last correction ends within 4 s of the last click" "see $out/after.png"
fi
# The red gauge, 3480 twips for the goal of 50, tells how many were judged:
# one a pause, each followed by the wait for a click that begins after it
# (two thirds of a second at most, when a press falls in the pause).
red=$(count_colour "$out/after.png" 1 240 "$(sx 116)" "$(sy 172)" FF0000)
bad=$(((red * 15 * 50 + 1740) / 3480))
fewest=$((clicked_ms / 3700)) most=$((clicked_ms / 3000 + 1))
check "one wrong answer a pause: $bad in $clicked_for s" \
    "$red red pixels in the gauge, $fewest to $most answers expected; see $out/after.png" \
    [ "$bad" -ge "$fewest" -a "$bad" -le "$most" ]
# Nothing is left waiting: a new wrong click shows its correction at once.
sleep 0.5
click_cell 0
answered=$EPOCHREALTIME
corrected() { shot answered && frame_shown "$out/answered.png"; }
if poll 1 corrected; then
    ok "a click after it is answered in $(elapsed "$answered") s"
else
    not_ok "a click after it is answered within a second" "see $out/answered.png"
fi
check "the program is still running" "see $out/app.log" alive

finish

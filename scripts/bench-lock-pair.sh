#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two locked games over each other, both insisting on being on top: the CPU
# each one and the window manager use over SECONDS (30 unless told), on a
# private Xvfb with WM (openbox unless told).
#
# usage: scripts/bench-lock-pair.sh [SECONDS] [WM]   (after a build in build/)
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
source "$root/tests/e2e/lib.sh" "$root/build/chiffrelune" "$root/build" bench-lock-pair
start_desktop "${2:-openbox}" 2560x1024

# lock_game: "No Stress", then a wrong answer, on the game in win.
lock_game() {
    geometry "$win"
    click_at 190 112
    click_cell 109
    sleep 0.5
    click_cell 109
    poll 8 is_above || fatal "the game locks"
    sleep 3.5 # the correction pause
}
debug=QT_LOGGING_RULES=chiffrelune.lock.debug=true
start_app "$debug"
mv "$out/app.log" "$out/first.log"
first=$win first_pid=$app_pid
# The second one beside the first, apart, so that it can be clicked.
xdotool windowmove "$first" 0 100
sleep 0.5
lock_game
app_pid=''
start_app "$debug"
mv "$out/app.log" "$out/second.log"
second=$win
extra_pids+=("$app_pid")
xdotool windowmove "$second" 1500 100
sleep 0.5
lock_game
ok "both games locked"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Over each other now.
xdotool windowmove "$second" 40 140
sleep 1
raises() { grep -c 'covered: raised' "$out/$1.log" || true; }
r0=$(raises first) s0=$(raises second)
hz=$(getconf CLK_TCK)
a0=$(ticks "$first_pid") b0=$(ticks "$app_pid") w0=$(ticks "$wm_pid")
started=$EPOCHREALTIME
sleep "$seconds"
a1=$(ticks "$first_pid") b1=$(ticks "$app_pid") w1=$(ticks "$wm_pid")
r1=$(raises first) s1=$(raises second)
ms=$(elapsed_ms "$started")
percent() { echo "scale=2; ($2 - $1) * 100000 / $hz / $ms" | bc; }
echo "over $((ms / 1000)) s: first game $(percent "$a0" "$a1") % CPU," \
    "second game $(percent "$b0" "$b1") % CPU, $wm_name $(percent "$w0" "$w1") % CPU;" \
    "raises: first $((r1 - r0)), second $((s1 - s0))"
app_pid=$first_pid
finish

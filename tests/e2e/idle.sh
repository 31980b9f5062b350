#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program sleeps while nothing happens: no thread of it wakes while the
# game is stopped, nor during a "No Stress" game that waits for an answer.
# A wake-up is a voluntary context switch (/proc/PID/task/*/status): a thread
# that blocked and was woken, by a timer, a socket or another thread.
#
# usage: idle.sh PATH/TO/chiffrelune BUILD_DIR
#
# Noise: the pointer is parked off the window and each state is left to settle
# for a second first (tooltips and the window manager's replies come and go);
# then up to three windows of 3 s are counted and the quietest one is judged.
# Anything periodic at 1/3 Hz or faster wakes the program in every window; a
# one-off event from outside spoils at most one.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" idle
start_desktop icewm

# wakeups: the voluntary context switches of every thread so far, as
# "total name=count ...".
wakeups() {
    local task total=0 list='' count
    for task in /proc/"$app_pid"/task/*; do
        count=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task/status" 2>/dev/null) || continue
        [ -n "$count" ] || continue
        total=$((total + count))
        list+=" $(tr ' ' _ <"$task/comm")#${task##*/}=$count"
    done
    echo "$total$list"
}
# per_thread BEFORE AFTER: the threads that woke between two wakeups lines.
per_thread() {
    local -A before=()
    local entry name
    for entry in ${1#* }; do before[${entry%=*}]=${entry##*=}; done
    for entry in ${2#* }; do
        name=${entry%=*}
        [ "${entry##*=}" = "${before[$name]:-0}" ] || printf '%s +%d ' "${name%#*}" $((${entry##*=} - ${before[$name]:-0}))
    done
}
# quiet WHAT: judges the quietest of up to three 3-s windows.
quiet() {
    local what=$1 round before after woken best='' detail=''
    xdotool mousemove 0 0
    sleep 1
    for round in 1 2 3; do
        before=$(wakeups)
        sleep 3
        after=$(wakeups)
        woken=$((${after%% *} - ${before%% *}))
        detail+="window $round: $woken ($(per_thread "$before" "$after")) "
        if [ -z "$best" ] || [ "$woken" -lt "$best" ]; then best=$woken; fi
        [ "$woken" -gt 0 ] || break
    done
    check "$what: $best wake-ups in the quietest 3 s" "$detail" [ "$best" -eq 0 ]
}

start_app
painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

# 1. stopped, as the window opens: the focus is in Text1, under the panel
quiet "stopped at start-up"

# 2. a "No Stress" game waiting for its second answer: the focus is in dummy
click_at 183 112
click_cell 0
click_cell 109 # no product of two factors below 12: a wrong answer, 3 s of correction
corrected() { shot no-stress && [ "$(cell_hex "$out/no-stress.png" 0)" = FFFFFF ] \
    && [ "$(count_colour "$out/no-stress.png" "$gw" "$gh" "$gx" "$gy" FF8000)" -lt 100 ]; }
sleep 3
poll 10 corrected || fatal "the correction ends" "see $out/no-stress.png"
quiet "No Stress game waiting for an answer"
shot waiting

# 3. control: a caret that can be seen still blinks, and the count sees it
text1=(96 40 "$(sx 27)" "$(sy 47)") # the first factor's box
click_at 75 67
before=$(wakeups)
blinked=0
for shot_number in 1 2 3 4 5 6; do
    shot "caret-$shot_number"
    [ "$shot_number" -eq 1 ] || [ "$(differing "${text1[@]}" "$out/caret-1.png" "$out/caret-$shot_number.png")" -eq 0 ] \
        || blinked=1
    sleep 0.3
done
after=$(wakeups)
check "the caret in Text1 blinks on screen" "see $out/caret-*.png" [ "$blinked" -eq 1 ]
woken=$((${after%% *} - ${before%% *}))
check "the count sees it: $woken wake-ups while it blinks" "$(per_thread "$before" "$after")" [ "$woken" -ge 3 ]

finish

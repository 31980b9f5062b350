#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program's window cannot stay over a locked game on a desktop WM:
# made always on top and given the focus, gone full screen, or left behind by
# a switch of desktop, within a second the game is shown again above it on
# the desktop shown. After the gesture the same three leave the game covered.
# The title bar shows no minimise, maximise or close button, where the other
# program's shows them.
#
# usage: lock_desktops.sh PATH/TO/chiffrelune BUILD_DIR WM

wm=$3
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" "lock-$wm"
for tool in wmctrl xterm compare; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
start_desktop "$wm"
# Some of them start with a single desktop.
wmctrl -n 4
xdotool mousemove 0 0

start_app ${LOCK_DEBUG:+QT_LOGGING_RULES=chiffrelune.lock.debug=true}
painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

# The other program, dark so that it cannot pass for the grid's white cells,
# over most of the game.
xterm -bg '#203040' -geometry 100x40+$((gx - 40))+$((gy + 40)) >/dev/null 2>&1 &
control_pid=$!
other=''
other_mapped() { other=$(xdotool search --all --onlyvisible --pid "$control_pid" 2>/dev/null | head -n1) && [ -n "$other" ] && managed "$other"; }
poll 10 other_mapped || fatal "the xterm maps"

root_value() { xprop -root "$1" | sed -n 's/.* = //p'; }
window_desktop() { xprop -id "$1" _NET_WM_DESKTOP | sed -n 's/.* = //p'; }
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
on_current_desktop() {
    local desktop
    desktop=$(window_desktop "$win")
    [ "$desktop" = 4294967295 ] || [ "$desktop" = "$(root_value _NET_CURRENT_DESKTOP)" ]
}
# frame ID: the root's child that holds the window.
frame() {
    local id=$1 parent
    while parent=$(xwininfo -id "$id" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$((parent))" != "$((root))" ]; do
        id=$parent
    done
    echo "$id"
}
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
# The server's stacking, top first: the game's frame before the xterm's.
# Some window managers report _NET_CLIENT_LIST_STACKING wrongly.
frames_top_first() { xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tr -d ' '; }
game_above_other() {
    local ours theirs id
    viewable "$other" || return 0
    ours=$(frame "$win") theirs=$(frame "$other")
    for id in $(frames_top_first); do
        [ "$((id))" = "$((ours))" ] && return 0
        [ "$((id))" = "$((theirs))" ] && return 1
    done
    return 1
}
grid_shown() { shot seen && geometry "$win" && [ "$(cell_hex "$out/seen.png" 0)" = FFFFFF ] && [ "$(cell_hex "$out/seen.png" 99)" = FFFFFF ]; }
# What a person sees: the game, on the desktop shown, over the xterm, its grid on the screen.
stacked() { viewable "$win" && on_current_desktop && game_above_other; }
held() { stacked && grid_shown; }
# A compositing window manager keeps the windows of other desktops mapped.
covered() { ! viewable "$win" || ! on_current_desktop || ! game_above_other || ! grid_shown; }

# Under Xvfb, muffin was seen to leave the screen as it was before a switch of
# desktop, until the next switch: a probe window mapped now, beside the game,
# tells whether the screen still shows what happens.
screen_follows() {
    local probe='' probe_pid x y w h shown=1
    xterm -bg '#00ff00' -geometry 6x2-0-0 >/dev/null 2>&1 &
    probe_pid=$!
    probe_mapped() { probe=$(xdotool search --all --onlyvisible --pid "$probe_pid" 2>/dev/null | head -n1) && [ -n "$probe" ]; }
    if poll 5 probe_mapped && sleep 0.5; then
        read -r x y w h < <(xwininfo -id "$probe" | sed -n 's/.*Absolute upper-left [XY]: *//p; s/^ *Width: *//p; s/^ *Height: *//p' | paste -sd' ')
        shot probe
        [ "$(hex "$out/probe.png" $((x + w / 2)) $((y + h - 2)))" != 00FF00 ] || shown=0
    fi
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    return "$shown"
}
said() { "$@" && echo yes || echo no; }
detail() {
    echo "desktop $(window_desktop "$win") of $(root_value _NET_CURRENT_DESKTOP);" \
        "viewable $(said viewable "$win"), above the xterm $(said game_above_other), grid seen $(said grid_shown);" \
        "game frame $(frame "$win"), xterm frame $(frame "$other"), top first: $(frames_top_first | head -n 8 | tr '\n' ' ')"
}

# title_bar_marks ID: how many pixels of the right end of a window's title bar
# differ from a plain stretch of the same bar, three quarters along it: the
# buttons, where there are some.
title_bar_marks() {
    geometry "$1"
    [ "${ft:-0}" -ge 8 ] || { echo 0; return; }
    # xfwm4 keeps a roll-up button at the very end, which is none of the three.
    local end_margin=8
    [ "$wm" != xfwm4 ] || [ "$1" != "$win" ] || end_margin=40
    local top=$((gy - ft)) width=90 right=$((gx + gw - end_margin)) plain=$((gx + gw * 3 / 4))
    shot title
    convert "$out/title.png" -crop "1x$ft+$plain+$top" +repage -scale "${width}x$ft!" "$work/plain.png"
    convert "$out/title.png" -crop "${width}x$ft+$((right - width))+$top" +repage "$work/end.png"
    compare -metric AE -fuzz 15% "$work/end.png" "$work/plain.png" null: 2>&1 || true
}
check_title_bar() {
    local marks
    marks=$(title_bar_marks "$win")
    geometry "$win"
    if [ "${ft:-0}" -lt 8 ]; then
        ok "$1: no title bar, so no button on it"
    else
        check "$1: no button on the title bar (marks: $marks, see $out/title.png)" "$marks" [ "$marks" -lt 20 ]
    fi
}

xdotool windowactivate "$win" 2>/dev/null || true
poll 5 game_above_other || fatal "the game comes above the xterm when activated" "$(detail)"
check_title_bar "unlocked"
other_marks=$(title_bar_marks "$other")
geometry "$other"
[ "${ft:-0}" -lt 8 ] || check "the check sees the xterm's buttons (marks: $other_marks)" "$other_marks" [ "$other_marks" -ge 20 ]
geometry "$win"

# "No Stress", then a wrong answer locks.
click_at 190 112
click_cell 109
sleep 0.5
click_cell 109
check "a judged answer locks: above" "$(state)" poll 8 is_above
correction_over() { shot corrected && [ "$(count_colour "$out/corrected.png" "$gw" "$gh" "$gx" "$gy" FF8000)" -lt 100 ]; }
sleep 2.5
poll 5 correction_over || fatal "the correction goes away" "see $out/corrected.png"
check "locked and shown" "$(detail)" held
check_title_bar "locked"

# Each cover: what it is | how a user does it | how the test undoes it.
covers=(
    "the xterm made always on top and activated|wmctrl -i -r $other -b add,above; xdotool windowactivate $other|wmctrl -i -r $other -b remove,above"
    "the xterm full screen|wmctrl -i -r $other -b add,fullscreen; xdotool windowactivate $other|wmctrl -i -r $other -b remove,fullscreen"
    "a switch to the next desktop|wmctrl -s 1|wmctrl -s 0"
)
for cover in "${covers[@]}"; do
    IFS='|' read -r what how _ <<<"$cover"
    tried=$EPOCHREALTIME
    eval "$how"
    # Seen shown twice in a row, so that a game that comes back and goes under again does not pass.
    if poll 1 held; then
        answered=$(elapsed "$tried")
    else
        answered=''
    fi
    if [ -n "$answered" ] && sleep 0.3 && held; then
        ok "locked: $what is answered within $answered s"
    elif [[ $how == "wmctrl -s"* ]] && stacked && ! screen_follows; then
        ok "locked: $what is answered, by X's stacking and desktops (the screen here does not show a switch of desktop: see $out/probe.png)"
    else
        not_ok "locked: $what is answered within a second" "$(detail)" "see $out/seen.png"
    fi
done
wmctrl -s 0
wmctrl -i -r "$other" -b remove,above
wmctrl -i -r "$other" -b remove,fullscreen

# The gesture unlocks; then each of the same leaves the game covered.
# The covers undone restack the xterm, which the lock answers: the press is
# made once the game has stayed on top, so that it cannot land on the xterm.
xdotool windowactivate "$win" 2>/dev/null || true
settled() { held && sleep 0.5 && held; }
poll 5 settled || true
geometry "$win"
xdotool mousemove "$(sx 116)" "$(sy 300)" keydown shift mousedown 1 mouseup 1 keyup shift
check "Shift + press on the gauge unlocks" "$(state)" poll 5 not_above
check_title_bar "unlocked again"
for cover in "${covers[@]}"; do
    IFS='|' read -r what how back <<<"$cover"
    xdotool windowactivate "$win" 2>/dev/null || true
    poll 5 game_above_other || true
    eval "$how"
    sleep 1
    check "unlocked: $what leaves the game covered" "$(detail)" covered
    eval "$back"
done
check "the program ran on to the end of the checks" "" alive
check "and said nothing on standard error" "$(head -n 5 "$out/app.log")" eval '[ ! -s "$out/app.log" ]'

finish

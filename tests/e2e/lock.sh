#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The lock holds under openbox, which offers minimising, show desktop and
# several desktops whatever the window asks: while a
# game is locked, every way out is undone within a second; once the gesture
# has unlocked it, the same ways work again.
#
# usage: lock.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" lock
command -v wmctrl >/dev/null || skip "wmctrl is not installed"
start_desktop openbox

start_app
painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

all_desktops=4294967295
root_value() { xprop -root "$1" | sed -n 's/.* = //p'; }
window_desktop() { xprop -id "$win" _NET_WM_DESKTOP | sed -n 's/.* = //p'; }
viewable() { xwininfo -id "$win" | grep -q 'Map State: IsViewable'; }
has_state() { state | grep -q "_NET_WM_STATE_$1\b"; }
on_current_desktop() {
    local desktop
    desktop=$(window_desktop)
    [ "$desktop" = "$all_desktops" ] || [ "$desktop" = "$(root_value _NET_CURRENT_DESKTOP)" ]
}
# The client lists stack bottom to top: the window is the last one.
on_top() {
    local top
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tail -n1)
    [ "$((top))" = "$((win))" ]
}
# What a person would see: the window shown, above, on this desktop, not
# rolled up, the desktop not hidden, and its grid on the screen.
held() {
    viewable && is_above && ! has_state SHADED && ! has_state HIDDEN && on_current_desktop &&
        [ "$(root_value _NET_SHOWING_DESKTOP)" = 0 ] && on_top &&
        shot held && [ "$(cell_hex "$out/held.png" 0)" = FFFFFF ]
}
held_detail() {
    echo "$(state); desktop $(window_desktop) of $(root_value _NET_CURRENT_DESKTOP);" \
        "showing desktop $(root_value _NET_SHOWING_DESKTOP); $(xwininfo -id "$win" | grep 'Map State')"
}

# "No Stress": no time-out, so no correction pause falls among the checks.
click_at 190 112
click_cell 109 # starts the game
sleep 0.5
home=$(window_desktop)
placed=$gx,$gy
click_cell 109 # no product of two factors below 12: judged wrong, locks
judged=$EPOCHREALTIME
check "a judged answer locks: above" "$(state)" poll 8 is_above
# The correction pause dispatches nothing: the checks start once it is over.
correction_over() { shot corrected && [ "$(count_colour "$out/corrected.png" "$gw" "$gh" "$gx" "$gy" FF8000)" -lt 100 ]; }
sleep 2.5
poll 5 correction_over || fatal "the correction goes away" "see $out/corrected.png"
check "locked: on every desktop (it was on desktop $home)" "desktop $(window_desktop)" \
    eval '[ "$(window_desktop)" = "$all_desktops" ]'
check "locked and shown after $(elapsed "$judged") s" "$(held_detail)" held

showing_desktop() { [ "$(root_value _NET_SHOWING_DESKTOP)" = 1 ]; }
# Each way out: what it is | how a user or a pager does it | what it leaves
# when nothing undoes it | how the test puts the window back. No roll-up:
# openbox gives the game a bare border, and rolls up only a title bar.
escapes=(
    "xdotool windowminimize (WM_CHANGE_STATE)|xdotool windowminimize $win|has_state HIDDEN|xdotool windowactivate $win"
    "Super+D (show desktop)|xdotool key super+d|showing_desktop|xdotool key super+d"
    "a show-desktop request|wmctrl -k on|showing_desktop|wmctrl -k off"
    "a _NET_WM_STATE request removing above|wmctrl -i -r $win -b remove,above|not_above|wmctrl -i -r $win -b add,above"
    "Ctrl+Alt+Right (next desktop)|xdotool key ctrl+alt+Right|! on_current_desktop|wmctrl -s 0"
    "a switch to desktop 2|wmctrl -s 2|! on_current_desktop|wmctrl -s 0"
    "a pager sending it to desktop 3|wmctrl -i -r $win -t 3|! on_current_desktop|wmctrl -i -r $win -t 0"
)
for escape in "${escapes[@]}"; do
    IFS='|' read -r what how _ _ <<<"$escape"
    tried=$EPOCHREALTIME
    eval "$how"
    if poll 1 held; then
        ok "locked: $what is undone within $(elapsed "$tried") s"
    else
        not_ok "locked: $what is undone within a second" "$(held_detail)" "see $out/held.png"
    fi
done
wmctrl -s 0

# Another window, and the focus moved to it with Alt+Tab.
xmessage -geometry 600x300+100+100 "another program" >/dev/null 2>&1 &
control_pid=$!
other=''
other_mapped() { other=$(visible_window '^xmessage$') && [ -n "$other" ] && managed "$other"; }
if poll 10 other_mapped; then
    xdotool windowactivate "$other" 2>/dev/null || true
    xdotool key alt+Tab
    sleep 0.5
    check "locked: another window given the focus and Alt+Tab stay below it" "$(held_detail)" held
else
    not_ok "another program's window maps"
fi
kill "$control_pid" 2>/dev/null || true
wait "$control_pid" 2>/dev/null || true
control_pid=''

# A second instance of the program, started during the locked game.
env XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work/runtime" "$app" >"$out/second.log" 2>&1 &
second_pid=$!
extra_pids+=("$second_pid")
second=''
second_mapped() { second=$(visible_window '^Chiffrelune' "$second_pid") && [ -n "$second" ] && managed "$second"; }
if poll 10 second_mapped; then
    sleep 0.5
    check "locked: a second instance opens below it" "$(held_detail)" held
else
    not_ok "a second instance maps" "see $out/second.log"
fi
kill "$second_pid" 2>/dev/null || true
wait "$second_pid" 2>/dev/null || true

# Unlocked with the gesture: back to its desktop and to ordinary stacking,
# and the same ways out work again.
wmctrl -s 1
sleep 0.3
xdotool mousemove "$(sx 116)" "$(sy 300)" keydown shift mousedown 1 mouseup 1 keyup shift
pressed=$EPOCHREALTIME
check "Shift + press on the gauge unlocks" "$(state)" poll 5 not_above
home_again() { [ "$(window_desktop)" = "$home" ]; }
check "unlocked: back on desktop $home" "desktop $(window_desktop)" poll 5 home_again
wmctrl -s "$home"
poll 5 viewable || not_ok "unlocked: shown on its desktop" "$(held_detail)"
# openbox animates the way back from an icon: the title bar is where it was once it stops.
in_place() { viewable && on_current_desktop && geometry "$win" && [ "$gx,$gy" = "$placed" ]; }
for escape in "${escapes[@]}"; do
    IFS='|' read -r what how left back <<<"$escape"
    # Above again for a moment, so that taking it away means something.
    [[ $what != *"removing above"* ]] || wmctrl -i -r "$win" -b add,above
    eval "$how"
    sleep 1
    check "unlocked: $what stays" "$(held_detail)" eval "$left"
    eval "$back"
    [[ $what != *"removing above"* ]] || wmctrl -i -r "$win" -b remove,above
    poll 5 in_place || fatal "unlocked: the window is back in place" "at $gx,$gy, not $placed; $(held_detail)"
done
check "the program ran on to the end of the checks" "" alive

finish

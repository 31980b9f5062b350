#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of the real program: Xvfb, the IceWM window manager and
# the xcb platform, driven with xdotool and judged on what the X server holds
# (window properties) and on screenshots (pixels).
#
# usage: desktop.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/close_request
#
# IceWM is used because it honours the Motif decoration and function hints and
# says so in _NET_WM_ALLOWED_ACTIONS; openbox was measured to still draw close,
# minimise and maximise on the same window and to offer closing and minimising.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" desktop
close_request=$(realpath "$3")
start_desktop icewm

# title_bar_ok ID FILE: the title bar is drawn (its middle shows the title)
# and its right part, where IceWM puts close, maximise and minimise, is plain.
# Sets title_detail.
title_bar_ok() {
    geometry "$1"
    local top=$((gy - ft + fb)) rows=$((ft - fb))
    local right_x=$((gx + gw * 3 / 5)) right_w=$((gw - gw * 3 / 5))
    local middle right
    middle=$(colours "$2" $((gw / 5)) "$rows" $((gx + gw * 2 / 5)) "$top")
    right=$(colours "$2" "$right_w" "$rows" "$right_x" "$top")
    title_detail="title bar ${rows} px high; colours in its middle: $middle, in its right part: $right"
    [ "$rows" -ge 10 ] && [ "$middle" -gt 1 ] && [ "$right" -eq 1 ]
}

# --- control: the same probe sees the buttons of an ordinary window ------

xmessage -geometry 837x200+0+0 "control window" >/dev/null 2>&1 &
control_pid=$!
control_id=''
control_mapped() { control_id=$(visible_window '^xmessage$') && [ -n "$control_id" ] && managed "$control_id"; }
if poll 10 control_mapped; then
    shot control
    if title_bar_ok "$control_id" "$out/control.png"; then
        not_ok "title-bar probe sees the buttons of an ordinary window" "$title_detail" "see $out/control.png"
    else
        ok "title-bar probe sees the buttons of an ordinary window ($title_detail)"
    fi
else
    not_ok "a control window maps"
fi
kill "$control_pid" 2>/dev/null || true
wait "$control_pid" 2>/dev/null || true
control_pid=''

# --- the program ----------------------------------------------------------

start_app

painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || not_ok "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

# 1. size
size_ok() { [ "$gw" = 837 ] && [ "$gh" = 423 ]; }
check "client area is 837 x 423" "it is $gw x $gh" size_ok

# 2. what the window manager offers and draws
allowed=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
offers() { grep -q "_NET_WM_ACTION_$1\b" <<<"$allowed"; }
lacks() { ! offers "$1"; }
check "window manager offers MOVE" "$allowed" offers MOVE
for action in CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    check "window manager does not offer $action" "$allowed" lacks "$action"
done
if title_bar_ok "$win" "$out/startup.png"; then
    ok "title bar drawn with no button on its right ($title_detail)"
else
    not_ok "title bar drawn with no button on its right" "$title_detail" "see $out/startup.png"
fi
convert "$out/startup.png" -crop "$((gw + fl + fr))x$((ft + 4))+$((gx - fl))+$((gy - ft))" +repage "$out/title-bar.png"

# 3. hover: the cell under the mouse turns red, the one it left turns white
hovered() {
    shot "hover-$cell"
    now=$(cell_hex "$out/hover-$cell.png" "$cell")
    before=$(cell_hex "$out/hover-$cell.png" "$previous")
    [ "$now" = FF0000 ] && [ "$before" = FFFFFF ]
}
previous=0
for cell in 55 12 109; do
    point_at_cell "$cell"
    if poll 5 hovered; then
        ok "hover on cell $cell: it is red, cell $previous is white"
    else
        not_ok "hover on cell $cell: it is red, cell $previous is white" \
            "cell $cell is $now, cell $previous is $before" "see $out/hover-$cell.png"
    fi
    previous=$cell
done

# 4. the first click starts the game, the next one is judged and locks
check "not above before play" "$(state)" not_above
# Where the configuration panel is; the first timer tick hides it.
panel=(300 100 "$(sx 20)" "$(sy 10)")
click_cell 109
clicked=$EPOCHREALTIME
panel_gone() { shot started && [ "$(differing "${panel[@]}" "$out/startup.png" "$out/started.png")" -gt 1000 ]; }
if poll 5 panel_gone; then
    ok "first click starts the game: the panel goes after $(elapsed "$clicked") s"
else
    not_ok "first click starts the game: the panel goes" "see $out/started.png"
fi
check "the starting click is not judged: not above" "$(state)" not_above

# 109 is no product of two factors below 12: a wrong answer, for sure.
click_cell 109
judged=$EPOCHREALTIME
if poll 8 is_above; then
    ok "a judged answer locks the window: _NET_WM_STATE_ABOVE after $(elapsed "$judged") s"
else
    not_ok "a judged answer locks the window: _NET_WM_STATE_ABOVE" "$(state)"
fi
client=("$gw" "$gh" "$gx" "$gy")
correction() { [ "$(count_colour "$out/$1.png" "${client[@]}" FF8000)" -gt 2000 ]; }
correction_shown() { seen=$EPOCHREALTIME; shot locked && correction locked; }
# Each screenshot is stamped before it is taken: the last one that still
# shows the correction bounds from below how long it stayed.
correction_gone() {
    local taken=$EPOCHREALTIME
    shot corrected
    if correction corrected; then seen=$taken; return 1; fi
    gone=$taken
}
if poll 3 correction_shown; then
    ok "a wrong answer shows the correction"
    # The next look is 2 s after the click at the earliest, however slow the
    # screenshots are: a pause much shorter than 3 s is then caught.
    wait_ms=$((2000 - $(elapsed_ms "$judged")))
    [ "$wait_ms" -le 0 ] || sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
    if poll 8 correction_gone; then
        seen_ms=$(( (${seen/[.,]/} - ${judged/[.,]/}) / 1000 ))
        gone_ms=$(( (${gone/[.,]/} - ${judged/[.,]/}) / 1000 ))
        check "the correction stays more than 2 s (still shown at $seen_ms ms, gone at $gone_ms ms)" "" \
            [ "$seen_ms" -ge 2000 ]
    else
        not_ok "the correction goes away" "see $out/corrected.png"
    fi
else
    not_ok "a wrong answer shows the correction" "see $out/locked.png"
fi
"$close_request" "$win"
sleep 0.3 # the request is on its way: a window that obeyed it would be gone now
still_there() { alive && [ -n "$(visible_window '^Chiffrelune' "$app_pid")" ]; }
check "a close request is refused while locked" "the window went away" still_there
quit_button=(54 57 "$(sx 288)" "$(sy 352)")
hidden=$(differing "${quit_button[@]}" "$out/startup.png" "$out/locked.png")
check "Quitter is hidden while locked" "$hidden pixels differ from startup" [ "$hidden" -gt 500 ]

# 5. the red gauge: a press alone keeps the lock, Shift + press releases it
gauge=(116 300)
click_at "${gauge[@]}"
# Events come in order: once this hover shows, the press has been handled.
point_at_cell 55
hover_after_press() { shot pressed && [ "$(cell_hex "$out/pressed.png" 55)" = FF0000 ]; }
if poll 5 hover_after_press; then
    sleep 0.3 # room for a window-manager round trip, were the lock released
    check "a press on the gauge without Shift keeps the lock" "$(state)" is_above
else
    not_ok "the program reacts again after the correction" "see $out/pressed.png"
fi
xdotool mousemove "$(sx "${gauge[0]}")" "$(sy "${gauge[1]}")"
xdotool keydown shift mousedown 1 mouseup 1 keyup shift
pressed=$EPOCHREALTIME
if poll 5 not_above; then
    ok "Shift + press on the gauge unlocks: no _NET_WM_STATE_ABOVE after $(elapsed "$pressed") s"
else
    not_ok "Shift + press on the gauge unlocks" "$(state)"
fi
quit_back() { shot unlocked && [ "$(differing "${quit_button[@]}" "$out/startup.png" "$out/unlocked.png")" -lt 50 ]; }
check "Quitter is shown again" "see $out/unlocked.png" poll 5 quit_back

# 6. help covers the grid
click_at 244 380
covered_cells=(0 9 55 100 109)
help_covers() {
    shot help
    local cell colour
    for cell in "${covered_cells[@]}"; do
        colour=$(cell_hex "$out/help.png" "$cell")
        [ "$colour" != FFFFFF ] && [ "$colour" != FF0000 ] || return 1
    done
}
check "help covers cells ${covered_cells[*]}" "see $out/help.png" poll 5 help_covers
# The two links go to the desktop's handler, the mail subject percent-encoded.
click_at 650 397
click_at 384 400
expected_links=$(printf 'mailto:auteur@example.org?subject=%s%%20V1.0.0\nhttps://example.org/' "$(basename "$app")")
links_opened() { [ "$(cat "$opened" 2>/dev/null)" = "$expected_links" ]; }
check "the links open the mail and the web address" "opened: $(cat "$opened" 2>/dev/null)" poll 5 links_opened
click_at 775 386
help_closed() { shot help-closed && [ "$(cell_hex "$out/help-closed.png" 0)" = FFFFFF ]; }
check "Fermer closes the help" "see $out/help-closed.png" poll 5 help_closed

# 7. Quitter saves the help option and ends with status 0
has_aide() { [ -f "$ini" ] && sed -n '/^\[data\]/,/^\[/p' "$ini" | grep -qx 'aide=1'; }
check "no aide=1 in the settings before quitting" "$(cat "$ini" 2>/dev/null)" eval '! has_aide'
click_at 315 380
quit_clicked=$EPOCHREALTIME
if poll 10 eval '! alive'; then
    status=0
    wait "$app_pid" || status=$?
    app_pid=''
    check "Quitter ends the program after $(elapsed "$quit_clicked") s with status 0" "status $status" [ "$status" -eq 0 ]
    check "settings have aide=1 under [data]" "$ini: $(cat "$ini" 2>/dev/null)" has_aide
    cp "$ini" "$out/" 2>/dev/null || true
else
    not_ok "Quitter ends the program" "still running 10 s later"
fi

finish

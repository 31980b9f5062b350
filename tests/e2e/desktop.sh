#!/usr/bin/env bash
# End-to-end checks of the real program: Xvfb, the IceWM window manager and
# the xcb platform, driven with xdotool and judged on what the X server holds
# (window properties) and on screenshots (pixels).
#
# usage: desktop.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/close_request
#
# IceWM is used because it honours the Motif decoration and function hints and
# says so in _NET_WM_ALLOWED_ACTIONS; openbox was measured to still draw close,
# minimise and maximise on the same window and to offer closing and minimising.

set -euo pipefail

app=$(realpath "$1")
out=$(realpath -m "$2")/e2e
close_request=$(realpath "$3")
# The desktop's link handler is found on the PATH; no browser may stand before it.
unset QT_QPA_PLATFORM BROWSER DEFAULT_BROWSER

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid='' wm_pid='' app_pid='' control_pid=''

cleanup() {
    local pid
    # One at a time, so that no client outlives the server.
    for pid in "$control_pid" "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

passed=0 failed=0
started=$EPOCHREALTIME
ok() { passed=$((passed + 1)); printf 'ok - %s\n' "$1"; }
not_ok() {
    failed=$((failed + 1))
    printf 'not ok - %s\n' "$1"
    local detail
    for detail in "${@:2}"; do
        [ -z "$detail" ] || printf '#   %s\n' "$detail"
    done
}
check() { # check DESCRIPTION DETAIL COMMAND...
    local what=$1 detail=$2
    shift 2
    if "$@"; then ok "$what"; else not_ok "$what" "$detail"; fi
}
finish() {
    printf 'e2e: %d passed, %d failed (%s s)\n' "$passed" "$failed" "$(elapsed "$started")"
    exit $((failed > 0))
}
fatal() { not_ok "$@"; finish; }

micros() { echo "${EPOCHREALTIME/[.,]/}"; }
elapsed_ms() { echo $((($(micros) - ${1/[.,]/}) / 1000)); } # since an $EPOCHREALTIME value
elapsed() { # the same in seconds, one decimal
    local ms
    ms=$(elapsed_ms "$1")
    printf '%d.%d' $((ms / 1000)) $((ms % 1000 / 100))
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
poll() {
    local deadline=$(($(micros) + $1 * 1000000))
    shift
    until "$@"; do
        [ "$(micros)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# --- X server, window manager -------------------------------------------

export XAUTHORITY=$work/xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server loads every cookie of the file, whatever display it names.
: >"$XAUTHORITY"
xauth -f "$XAUTHORITY" add :0 . "$cookie"
# -displayfd lets the server take the first free display, without a race.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
    3>"$work/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
display_known() { grep -q '^[0-9]' "$work/display"; }
poll 10 display_known || fatal "Xvfb starts" "see $out/xvfb.log"
export DISPLAY=:$(head -n1 "$work/display")
xauth -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
ok "Xvfb runs on $DISPLAY"

# A private IceWM folder: the user's own settings neither apply nor change.
mkdir -p "$work/icewm" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
ICEWM_PRIVCFG=$work/icewm icewm >"$out/icewm.log" 2>&1 &
wm_pid=$!
wm_name=''
wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
    wm_name=$(xprop -id "$check" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p')
    [ -n "$wm_name" ]
}
poll 10 wm_ready || fatal "the window manager starts" "see $out/icewm.log"
ok "window manager runs: $wm_name"
xdotool mousemove 0 0

# --- helpers on windows and pixels -----------------------------------------

visible_window() { # visible_window NAME_REGEX [PID]: prints the first match
    xdotool search --all --onlyvisible ${2:+--pid "$2"} --name "$1" 2>/dev/null | head -n1
}
managed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [0-9]'; }
# geometry ID: sets gx gy gw gh (client area on screen) and the frame extents
# fl fr ft fb.
geometry() {
    local info extents
    info=$(xwininfo -id "$1")
    gx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    gy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    gw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    gh=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r fl fr ft fb <<<"$extents"
}
shot() { import -window root "$out/$1.png"; }
# hex FILE X Y: the pixel at screen X,Y as RRGGBB.
hex() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
# colours FILE W H X Y: how many different colours a screen rectangle holds.
colours() { convert "$1[$2x$3+$4+$5]" -format '%k' info:; }
# differing W H X Y FILE1 FILE2: pixels that differ in a screen rectangle.
differing() {
    compare -metric AE "$5[$1x$2+$3+$4]" "$6[$1x$2+$3+$4]" null: 2>&1 || true
}
# count_colour FILE W H X Y RRGGBB: pixels of exactly that colour.
count_colour() {
    convert "$1[$2x$3+$4+$5]" -fill black +opaque "#$6" -fill white -opaque "#$6" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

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

config=$work/config
ini=$config/$(basename "$app").ini
# A stand-in for the desktop's xdg-open, first on the PATH: it records what it is asked to open.
mkdir -p "$work/bin"
opened=$work/opened
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH=$work/bin:$PATH XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$work/runtime "$app" >"$out/app.log" 2>&1 &
app_pid=$!
launched=$EPOCHREALTIME
win=''
app_mapped() { win=$(visible_window '^Chiffrelune' "$app_pid") && [ -n "$win" ] && managed "$win"; }
poll 10 app_mapped || fatal "the window maps" "see $out/app.log"
geometry "$win"
ok "window \"$(xdotool getwindowname "$win")\" mapped after $(elapsed "$launched") s at $gx,$gy"

# Client-area coordinates to screen coordinates.
sx() { echo $((gx + $1)); }
sy() { echo $((gy + $1)); }
# A cell's top-left corner in the client area, and a point inside it that is
# off the border and off the digits.
cell_x() { echo $((357 + (50 + 695 * ($1 % 10)) / 15)); }
cell_y() { echo $((36 + (30 + 455 * ($1 / 10)) / 15)); }
cell_hex() { hex "$1" "$(sx $(($(cell_x "$2") + 3)))" "$(sy $(($(cell_y "$2") + 3)))"; }
point_at_cell() { xdotool mousemove "$(sx $(($(cell_x "$1") + 21)))" "$(sy $(($(cell_y "$1") + 13)))"; }
click_at() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; }
state() { xprop -id "$win" _NET_WM_STATE; }
is_above() { state | grep -q '_NET_WM_STATE_ABOVE'; }
not_above() { ! is_above; }
alive() { kill -0 "$app_pid" 2>/dev/null; }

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
click_at $(($(cell_x 109) + 21)) $(($(cell_y 109) + 13))
clicked=$EPOCHREALTIME
panel_gone() { shot started && [ "$(differing "${panel[@]}" "$out/startup.png" "$out/started.png")" -gt 1000 ]; }
if poll 5 panel_gone; then
    ok "first click starts the game: the panel goes after $(elapsed "$clicked") s"
else
    not_ok "first click starts the game: the panel goes" "see $out/started.png"
fi
check "the starting click is not judged: not above" "$(state)" not_above

# 109 is no product of two factors below 12: a wrong answer, for sure.
click_at $(($(cell_x 109) + 21)) $(($(cell_y 109) + 13))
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

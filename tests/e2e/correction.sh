#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The correction of a wrong answer as the X server holds it during its
# three-second pause: the orange frame with the multiplication in it, the
# green cell where the product has one and no green where it has none. The
# factors are typed into the question boxes, so the product is known; the
# caption is read back from the screenshot with OCR.
#
# usage: correction.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" correction
command -v tesseract >/dev/null || skip "tesseract is not installed"
start_desktop icewm
start_app

painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

client=("$gw" "$gh" "$gx" "$gy")
grid=(454 342 "$(sx 357)" "$(sy 36)")
start_button=(292 150)
# The two factor boxes, left and right; which one holds the first factor
# changes from question to question.
left_box=(75 67) right_box=(234 67)


orange() { count_colour "$1" "${client[@]}" FF8000; }
frame_shown() { [ "$(orange "$1")" -gt 10000 ]; }

# caption FILE: the text in the orange label, as OCR reads it, without blanks.
caption() {
    local box w h x y
    box=$(convert "$1" -crop "${gw}x${gh}+${gx}+${gy}" +repage \
        -fill black +opaque '#FF8000' -fill white -opaque '#FF8000' -format '%@' info:)
    IFS='x+' read -r w h x y <<<"$box"
    # Inside the label's border.
    convert "$1" -crop "$((w - 6))x$((h - 6))+$((gx + x + 3))+$((gy + y + 3))" +repage "$work/caption.png"
    tesseract "$work/caption.png" stdout --psm 7 2>/dev/null | tr -d ' \n' | sed 's/[xX×]/X/g; s/[–—]/-/g'
}

# look_during_pause NAME A B CELL SINCE START LIMIT_MS: with A X B asked,
# takes screenshots from START (an $EPOCHREALTIME value, the moment SINCE)
# until one shows the frame, for at most LIMIT_MS, and judges that one. CELL
# is the green cell expected, or "none". The frame shows only during the
# pause: it is hidden after it.
look_during_pause() {
    local name=$1 a=$2 b=$3 cell=$4 since=$5 start=$6 limit_ms=$7 p=$(($2 * $3)) file taken=''
    pause_file=''
    file=$out/$(tr -c 'a-z0-9\n' - <<<"${name,,}").png
    while [ "$(elapsed_ms "$start")" -lt "$limit_ms" ]; do
        taken=$(elapsed_ms "$start")
        import -window root "$file"
        frame_shown "$file" && break
        taken=''
    done
    if [ -z "$taken" ]; then
        not_ok "$name: the frame shows during the pause" "no screenshot in $limit_ms ms shows it" \
            "orange pixels in the last one: $(orange "$file")" "see $file"
        return
    fi
    ok "$name: the frame shows during the pause (screenshot $taken ms after $since)"
    local text
    text=$(caption "$file") || true
    check "$name: the frame reads $a X $b = $p" "OCR reads \"$text\"; see $file" \
        eval '[ "$text" = "${a}X${b}=$p" ] || [ "$text" = "${b}X${a}=$p" ]'
    if [ "$cell" = none ]; then
        local green
        green=$(count_colour "$file" "${grid[@]}" 00FF00)
        check "$name: no cell is green" "$green green pixels in the grid; see $file" [ "$green" -eq 0 ]
    else
        local colour
        colour=$(cell_hex "$file" "$cell")
        check "$name: cell $cell is green" "it is $colour; see $file" [ "$colour" = 00FF00 ]
    fi
    pause_file=$file
}

frame_gone() { shot after && ! frame_shown "$out/after.png"; }
wait_for_the_pause_to_end() {
    poll 6 frame_gone || fatal "$1: the frame goes after the pause" "see $out/after.png"
}

# answer NAME A B CLICKED CELL: types A and B, clicks cell CLICKED (a wrong
# answer) and looks during the pause.
answer() {
    type_into "${left_box[@]}" "$2"
    type_into "${right_box[@]}" "$3"
    click_cell "$4"
    local clicked=$EPOCHREALTIME
    look_during_pause "$1" "$2" "$3" "$5" "the click" "$clicked" 2800
    wait_for_the_pause_to_end "$1"
}

# --- a game under "No Stress": no tick, no time-out -------------------------

click_at 184 112
click_at "${start_button[@]}"
poll 5 question_shown || fatal "\"No Stress\" and \"Commencer\" start a game" "see $out/question.png"

answer "first answer of a game, product with a cell" 3 4 13 12
answer "later answer, product with a cell" 7 8 55 56
answer "typed product without a cell" 3 60 0 none
answer "negative typed factor" 3 -3 0 none

# --- a time-out under "Rapide" ----------------------------------------------

# Shift + press on the red gauge releases the lock and shows the panel.
xdotool mousemove "$(sx 116)" "$(sy 300)"
xdotool keydown shift mousedown 1 mouseup 1 keyup shift
poll 5 not_above || fatal "Shift + press on the gauge shows the panel again" "$(state)"
click_at 188 96
# Stopped and started again, the timer takes the new speed.
click_at "${start_button[@]}"
sleep 0.3
click_at "${start_button[@]}"
started_at=$EPOCHREALTIME
poll 5 question_shown || fatal "\"Rapide\" and \"Commencer\" start the timer" "see $out/question.png"
type_into "${left_box[@]}" 4
type_into "${right_box[@]}" 7
# 35 ticks of 200 ms from an empty bar.
look_during_pause "time-out" 4 7 28 "Commencer" "$started_at" 12000
if [ -n "${pause_file:-}" ]; then
    magenta=$(count_colour "$pause_file" "${grid[@]}" FF00FF)
    check "time-out: the hint's colours show during the pause" "$magenta magenta pixels; see $pause_file" \
        [ "$magenta" -gt 50 ]
fi
wait_for_the_pause_to_end "time-out"

finish

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window in the desktop's default theme and in a dark GTK theme: the same
# pixels, and its texts readable on their grounds (WCAG contrast measured on
# the screenshot). An ordinary Qt window is the control: it must turn dark, or
# the dark theme is not in force here and the checks prove nothing.
#
# usage: theme.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/plain_window

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" theme
plain_window=$(realpath "$3")
start_desktop icewm

# text_contrast FILE X Y W H: "RATIO GROUND INK GROUND_LUMINANCE" of what a screen
# rectangle shows: its ground is its commonest colour, its ink the colour of
# at least 4 pixels that stands out most from the ground.
text_contrast() {
    convert "$1[$4x$5+$2+$3]" -depth 8 -format %c histogram:info:- | awk '
        function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        function ratio(a, b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05) }
        {
            n++
            count[n] = $1 + 0
            match($0, /\([^)]*\)/)
            split(substr($0, RSTART + 1, RLENGTH - 2), c, ",")
            lum[n] = 0.2126 * lin(c[1]) + 0.7152 * lin(c[2]) + 0.0722 * lin(c[3])
            match($0, /#[0-9A-Fa-f]+/)
            hex[n] = substr($0, RSTART + 1, 6)
        }
        END {
            g = 1
            for (i = 1; i <= n; i++) if (count[i] > count[g]) g = i
            best = 1; ink = g
            for (i = 1; i <= n; i++) if (count[i] >= 4 && ratio(lum[i], lum[g]) > best) { best = ratio(lum[i], lum[g]); ink = i }
            printf "%.2f %s %s %.3f\n", best, hex[g], hex[ink], lum[g]
        }'
}

# readable WHAT MINIMUM FILE X Y W H (client coordinates)
readable() {
    local what=$1 minimum=$2 file=$3 reading ratio ground ink
    reading=$(text_contrast "$file" "$(sx "$4")" "$(sy "$5")" "$6" "$7")
    read -r ratio ground ink _ <<<"$reading"
    check "$theme: $what: #$ink on #$ground, $ratio:1 (at least $minimum:1)" "see $file" \
        awk -v r="$ratio" -v m="$minimum" 'BEGIN { exit !(r >= m) }'
}

# Where the texts are, in the client area: the question's two boxes (either
# factor may stand in either), the score line, the time bar, the cells.
left_box=(32 49 90 36)
right_box=(191 49 90 36)
score_line=(18 157 235 19)
time_bar=(19 131 229 18)
cell_inside() { echo "$(($(cell_x "$1") + 2)) $(($(cell_y "$1") + 2)) 39 23"; }

for theme in default dark; do
    case $theme in
    default) theme_env=() ;;
    dark) theme_env=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark) ;;
    esac

    # --- control: an ordinary Qt window takes the theme's colours -----------
    env "${theme_env[@]}" XDG_RUNTIME_DIR="$work/runtime" "$plain_window" >"$out/plain-$theme.log" 2>&1 &
    control_pid=$!
    plain_id=''
    plain_mapped() { plain_id=$(visible_window '^plain window$' "$control_pid") && [ -n "$plain_id" ] && managed "$plain_id"; }
    if poll 10 plain_mapped; then
        sleep 0.5
        shot "plain-$theme"
        geometry "$plain_id"
        read -r _ ground _ luminance <<<"$(text_contrast "$out/plain-$theme.png" $((gx + 30)) $((gy + 25)) 240 50)"
        if [ "$theme" = dark ]; then
            check "$theme: an ordinary Qt window's text box is dark (#$ground)" "see $out/plain-$theme.png" \
                awk -v l="$luminance" 'BEGIN { exit !(l < 0.1) }'
        else
            check "$theme: an ordinary Qt window's text box is light (#$ground)" "see $out/plain-$theme.png" \
                awk -v l="$luminance" 'BEGIN { exit !(l > 0.8) }'
        fi
    else
        not_ok "$theme: an ordinary Qt window maps" "see $out/plain-$theme.log"
    fi
    kill "$control_pid" 2>/dev/null || true
    wait "$control_pid" 2>/dev/null || true
    control_pid=''

    # --- the program ------------------------------------------------------
    xdotool mousemove 0 0 # no hover on any control
    start_app "${theme_env[@]}"
    painted() { shot "start-$theme" && [ "$(cell_hex "$out/start-$theme.png" 0)" = FFFFFF ]; }
    poll 10 painted || not_ok "$theme: the grid is painted" "cell 0 is $(cell_hex "$out/start-$theme.png" 0)"
    convert "$out/start-$theme.png" -crop "${gw}x${gh}+${gx}+${gy}" +repage "$out/client-$theme.png"

    # The first click starts the game; a wrong answer shows the correction,
    # then the score line and a new question.
    panel=(300 100 "$(sx 20)" "$(sy 10)")
    click_cell 109
    panel_gone() { shot "started-$theme" && [ "$(differing "${panel[@]}" "$out/start-$theme.png" "$out/started-$theme.png")" -gt 1000 ]; }
    poll 5 panel_gone || not_ok "$theme: the game starts" "see $out/started-$theme.png"
    click_cell 109
    client=("$gw" "$gh" "$gx" "$gy")
    correction() { [ "$(count_colour "$out/$1.png" "${client[@]}" FF8000)" -gt 2000 ]; }
    correction_shown() { shot "correction-$theme" && correction "correction-$theme"; }
    if poll 3 correction_shown; then
        # The frame moves with the answer: the text is where the orange is.
        box=$(convert "$out/correction-$theme.png[${gw}x${gh}+${gx}+${gy}]" +repage -fill black +opaque '#FF8000' -format '%@' info:)
        IFS='x+' read -r bw bh bx by <<<"$box"
        readable "the correction" 4.5 "$out/correction-$theme.png" $((bx + 2)) $((by + 2)) $((bw - 4)) $((bh - 4))
    else
        not_ok "$theme: a wrong answer shows the correction" "see $out/correction-$theme.png"
    fi
    correction_gone() { shot "played-$theme" && ! correction "played-$theme"; }
    if poll 8 correction_gone; then
        point_at_cell 47
        hovered() { shot "played-$theme" && [ "$(cell_hex "$out/played-$theme.png" 47)" = FF0000 ]; }
        poll 5 hovered || not_ok "$theme: cell 47 turns red under the pointer" "see $out/played-$theme.png"
        played=$out/played-$theme.png
        readable "question digit (left box)" 4.5 "$played" "${left_box[@]}"
        readable "question digit (right box)" 4.5 "$played" "${right_box[@]}"
        readable "score line" 4.5 "$played" "${score_line[@]}"
        for cell in 0 109; do
            # shellcheck disable=SC2046
            readable "cell $cell" 4.5 "$played" $(cell_inside "$cell")
        done
        # shellcheck disable=SC2046
        readable "cell 47 under the pointer" 4.5 "$played" $(cell_inside 47)
        # Not a text: graphics need 3:1. At start-up the bar shows its first strip.
        readable "time bar" 3 "$out/start-$theme.png" "${time_bar[@]}"
    else
        not_ok "$theme: the correction goes away" "see $out/played-$theme.png"
    fi
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
done

different=$(compare -metric AE "$out/client-default.png" "$out/client-dark.png" null: 2>&1 || true)
check "the window is the same in both themes at start-up: $different pixels differ" \
    "see $out/client-default.png and $out/client-dark.png" [ "$different" = 0 ]

finish

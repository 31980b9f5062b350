#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window at QT_SCALE_FACTOR=2 on a large screen against the same at 1:
# twice the size, nothing lost (the 2x screenshot brought down to 1x holds the
# same ink), and its pictures drawn at the density, not blown up, while at 1x
# they are exactly the designed icons.
#
# usage: scale.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" scale
start_desktop icewm 2560x1600
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# client SCALE NAME: the client area of the last screenshot NAME as NAME-client.png
client() { convert "$out/$2.png" -crop "${gw}x${gh}+${gx}+${gy}" +repage "$out/$2-client.png"; }

for scale in 1 2; do
    xdotool mousemove 0 0
    start_app QT_SCALE_FACTOR=$scale
    sizes[$scale]="$gw $gh"
    painted() {
        shot "start-$scale" && [ "$(hex "$out/start-$scale.png" "$(sx $((($(cell_x 0) + 3) * scale)))" "$(sy $((($(cell_y 0) + 3) * scale)))")" = FFFFFF ]
    }
    poll 10 painted || not_ok "scale $scale: the grid is painted" "see $out/start-$scale.png"
    client "$scale" "start-$scale"
    click_at $((244 * scale)) $((380 * scale))
    help_shown() {
        shot "help-$scale" && client "$scale" "help-$scale" &&
            [ "$(compare -metric AE "$out/start-$scale-client.png" "$out/help-$scale-client.png" null: 2>&1 || true)" -gt $((100000 * scale * scale)) ]
    }
    poll 5 help_shown || not_ok "scale $scale: the help panel opens" "see $out/help-$scale.png"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
done

read -r w1 h1 <<<"${sizes[1]}"
read -r w2 h2 <<<"${sizes[2]}"
both_zero() { [ "$1" -eq 0 ] && [ "$2" -eq 0 ]; }
check "the window is twice as large at scale 2: $w1 x $h1, then $w2 x $h2" "" \
    both_zero $((w2 - 2 * w1)) $((h2 - 2 * h1))

# ink_missing A B: dark pixels of A with no darkish pixel of B at most one
# pixel away. A text or picture cut at 2x leaves ink of the 1x one unmatched.
ink_missing() {
    convert "$1" -colorspace gray -threshold 40% -negate \
        \( "$2" -colorspace gray -threshold 80% -negate -morphology Dilate Square:1 -negate \) \
        -compose multiply -composite -format '%[fx:int(mean*w*h+0.5)]' info:
}
for screen in start help; do
    one=$out/$screen-1-client.png
    down=$out/$screen-2-down.png
    convert "$out/$screen-2-client.png" -filter box -resize 50% "$down"
    missing=$(ink_missing "$one" "$down")
    extra=$(ink_missing "$down" "$one")
    check "$screen: nothing of scale 1 is missing at scale 2 ($missing dark pixels unmatched) nor added ($extra)" \
        "compare $one with $down" both_zero "$missing" "$extra"
done

# A flat border is one pixel of the design: at 2x, two screen pixels inside
# the edge on every side, then the inside of the box. (Screen coordinates
# of the last app window are those of the 2x one.)
two_then_inside() { # two_then_inside X Y DX DY: client coordinates at 2x
    local file=$out/start-2.png
    [ "$(hex "$file" "$(sx "$1")" "$(sy "$2")")" = 000000 ] &&
        [ "$(hex "$file" "$(sx $(($1 + $3)))" "$(sy $(($2 + $4)))")" = 000000 ] &&
        [ "$(hex "$file" "$(sx $(($1 + 2 * $3)))" "$(sy $(($2 + 2 * $4)))")" != 000000 ]
}
x0=$((2 * $(cell_x 0))) y0=$((2 * $(cell_y 0))) cw=86 ch=54
for side in "top $((x0 + cw / 2)) $y0 0 1" "bottom $((x0 + cw / 2)) $((y0 + ch - 1)) 0 -1" \
    "left $x0 $((y0 + ch / 2)) 1 0" "right $((x0 + cw - 1)) $((y0 + ch / 2)) -1 0"; do
    read -r name x y dx dy <<<"$side"
    check "cell 0 at scale 2: its border keeps its width on the $name" "see $out/start-2.png" \
        two_then_inside "$x" "$y" "$dx" "$dy"
done

# Pictures, at their places in the 1x client area. At 1x every opaque pixel
# is the icon's; at 2x the picture is not the 1x one blown up.
pictures=(
    "start clock 276 125"
    "start question 228 355"
    "start hand 299 355"
    "help icon 760 317"
)
for entry in "${pictures[@]}"; do
    read -r screen name x y <<<"$entry"
    ico=$here/assets/$name.ico
    one=$out/$name-1.png
    convert "$out/$screen-1-client.png" -crop "32x32+$x+$y" +repage "$one"
    wrong=$(convert "$one" \( "$ico[0]" -background black -alpha remove \) -compose difference -composite \
        -colorspace gray -threshold 0 \( "$ico[0]" -alpha extract -threshold 50% \) -compose multiply -composite \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
    check "$name at scale 1: every opaque pixel is the icon's ($wrong differ)" "see $one" [ "$wrong" -eq 0 ]
    two=$out/$name-2.png
    convert "$out/$screen-2-client.png" -crop "64x64+$((2 * x))+$((2 * y))" +repage "$two"
    for filter in Triangle Point; do
        convert "$one" -filter "$filter" -resize 200% "$out/$name-1-blown-$filter.png"
        away=$(compare -metric MAE "$two" "$out/$name-1-blown-$filter.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' || true)
        check "$name at scale 2 is not the 1x picture blown up ($filter): mean difference $away" \
            "see $two" awk -v d="$away" 'BEGIN { exit !(d > 0.02) }'
    done
done

finish

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of the carnet: `--carnet --csv -` prints a fixture
# carnet's answers without a display, and `--carnet` on Xvfb with IceWM shows
# its grid, read through AT-SPI, then a class folder's. Leaves the window's
# picture in the output folder (carnet.png).
#
# usage: carnet.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/carnet_fixture

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" carnet_window
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
fixture=$3

"$fixture" small "$work/zoe.sqlite"
mkdir -p "$work/classe/lucas"
"$fixture" small "$work/classe/zoe.sqlite"
"$fixture" long "$work/classe/lucas/carnet.sqlite" 400

# --- the CSV, without a window ------------------------------------------------

expected=$work/expected.csv
printf '%s\r\n' 'date,partie,premier,second,reponse,juste,duree_ms,vitesse' \
    2026-12-16T16:00:05.000Z,1,7,8,54,0,3000,Lent 2026-12-16T16:00:10.000Z,1,7,8,54,0,3100,Lent \
    2026-12-16T16:00:15.000Z,1,7,8,48,0,2600,Lent 2026-12-16T16:00:20.000Z,1,7,8,56,1,2000,Lent \
    2026-12-16T16:00:25.000Z,1,6,7,42,1,1000,Lent 2026-12-16T16:00:30.000Z,1,9,9,,0,6000,Lent \
    2026-12-16T16:00:35.000Z,1,6,7,42,1,4000,Lent 2026-12-16T16:00:40.000Z,1,2,5,10,1,900,Lent \
    2026-12-16T16:00:45.000Z,1,2,5,10,1,800,Lent 2026-12-17T16:00:05.000Z,2,7,8,56,1,2500,Lent \
    2026-12-17T16:00:10.000Z,2,7,8,56,1,2800,Lent 2026-12-17T16:00:15.000Z,2,2,5,10,1,700,Lent \
    2026-12-17T16:00:20.000Z,2,6,8,42,0,3500,Lent 2026-12-17T16:00:25.000Z,2,3,3,9,1,1200,Lent >"$expected"
env -u DISPLAY QT_QPA_PLATFORM= "$app" --carnet "$work/zoe.sqlite" --csv - >"$out/stdout.csv" 2>"$out/csv.log"
check "--carnet FILE --csv - prints the carnet's answers, byte for byte, without a display" \
    "$(diff <(cat -A "$expected") <(cat -A "$out/stdout.csv") | head -5)" cmp -s "$expected" "$out/stdout.csv"
mkdir -p "$work/data/chiffrelune"
cp "$work/zoe.sqlite" "$work/data/chiffrelune/carnet.sqlite"
env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/none" \
    "$app" --carnet --csv "$out/own.csv" 2>"$out/own.log"
check "--carnet --csv FILE writes the user's own carnet" "$(cat "$out/own.log")" cmp -s "$expected" "$out/own.csv"
status=0
env -u DISPLAY "$app" --carnet "$work/nobody.sqlite" --csv - >/dev/null 2>"$out/missing.log" || status=$?
check "a missing carnet is left out with one line on stderr, status 3" "status $status: $(cat "$out/missing.log")" \
    [ "$status:$(wc -l <"$out/missing.log")" = 3:1 ]
lines=$(env -u DISPLAY "$app" --carnet "$work/classe" --csv - | tail -n +2 | cut -d, -f1 | sort | uniq -c | tr -s ' ' | tr '\n' ';')
check "a class folder's CSV names each child" "$lines" [ "$lines" = " 400 lucas; 14 zoe;" ]

# --- the window, through AT-SPI ----------------------------------------------

need_accessibility_tools
start_desktop icewm
start_accessibility_bus

# open_carnet NAME ARGS...: the program with --carnet ARGS, its window mapped
# and on the accessibility bus; sets app_pid and win.
open_carnet() {
    local name=$1
    shift
    env XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/none" XDG_RUNTIME_DIR="$work/runtime" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" --carnet "$@" >"$out/$name.log" 2>&1 &
    app_pid=$!
    win=''
    carnet_mapped() { win=$(visible_window '^Chiffrelune' "$app_pid") && [ -n "$win" ] && managed "$win"; }
    poll 10 carnet_mapped || fatal "the $name window maps" "see $out/$name.log"
    registered() { [ -n "$("$py" "$here/atspi.py" "$app_pid" window 2>/dev/null)" ]; }
    poll 10 registered || fatal "the $name window is on the accessibility bus" "see $out/$name.log"
    ok "window \"$(xdotool getwindowname "$win")\" mapped"
}
close_carnet() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}

open_carnet child "$work/zoe.sqlite"
"$py" "$here/atspi.py" "$app_pid" tree >"$out/tree-child.txt"
t=$out/tree-child.txt
check "the grid is a table named 'Grille de maîtrise'" "" grep -qF "[table] 'Grille de maîtrise'" "$t"
cells=$(grep -cE "\[table cell\] ['\"](10|[0-9]) X (10|[0-9]) : " "$t" || true)
check "its 121 cells are named by their fact" "$cells found" [ "$cells" = 121 ]
check "7 X 8 is known, with its confusions" "$(grep -F "'7 X 8 :" "$t")" \
    grep -qF "[table cell] '7 X 8 : 6 fois, 3 justes, 2,7 s ; confondu avec 54 (2 fois), 48 (1 fois) — connu'" "$t"
check "6 X 7 is being learnt (right, but slow)" "$(grep -F "'6 X 7 :" "$t")" \
    grep -qF "[table cell] \"6 X 7 : 2 fois, 2 justes, 2,5 s — en cours d'apprentissage\"" "$t"
check "the chart tells its days" "$(grep -F "Progrès par jour" "$t")" \
    grep -qF "'Progrès par jour' desc='16/12/2026 : 5 bonnes, 4 mauvaises, 2,6 s ; 17/12/2026 : 4 bonnes, 1 mauvaises, 2,5 s.'" "$t"
check "the most missed facts are a table" "" grep -qF "[table] 'Les faits les plus manqués'" "$t"
unnamed=$(grep -E "\[(push button|combo box|table|table cell)\] ''" "$t" || true)
check "every button, box, table and cell has a name" "$unnamed" [ -z "$unnamed" ]

# The keyboard reaches the grid and moves in it; the fact line follows.
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
focused_name() { "$py" "$here/atspi.py" "$app_pid" focused | grep '^table cell|' | cut -d'|' -f2 | tail -n1; }
# The period, the three export buttons, then the grid.
xdotool key Tab Tab Tab Tab
on_0x0() { [[ "$(focused_name)" == "0 X 0 :"* ]]; }
check "Tab reaches the grid's first cell" "focused: $(focused_name)" poll 5 on_0x0
xdotool key Down Down Right Right Right Right Right
on_2x5() { [[ "$(focused_name)" == "2 X 5 : 3 fois, 3 justes, 0,8 s — connu" ]]; }
check "the arrows move the focus to 2 X 5" "focused: $(focused_name)" poll 5 on_2x5
geometry "$win"
shot carnet-screen
convert "$out/carnet-screen.png" -crop "$((gw + fl + fr))x$((gh + ft + fb))+$((gx - fl))+$((gy - ft))" +repage -strip "$out/carnet.png"
ok "the window's picture: $out/carnet.png ($(identify -format '%wx%h' "$out/carnet.png"))"
close_carnet

open_carnet class "$work/classe"
"$py" "$here/atspi.py" "$app_pid" tree >"$out/tree-class.txt"
t=$out/tree-class.txt
check "a folder opens the class grid" "" grep -qF "[table cell] '7 X 8 : connu de 1 enfant sur 2'" "$t"
check "and the table of its children" "$(grep -F "[table cell] 'zoe'" "$t")" grep -qF "[table cell] 'zoe'" "$t"
close_carnet

finish

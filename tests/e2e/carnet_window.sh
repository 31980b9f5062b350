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
printf '%s\r\n' 'date,partie,premier,second,reponse,juste,duree_ms,vitesse,date_locale' \
    '2026-12-16T16:00:05.000Z,1,7,8,54,0,3000,Lent,2026-12-16 17:00:05' \
    '2026-12-16T16:00:10.000Z,1,7,8,54,0,3100,Lent,2026-12-16 17:00:10' \
    '2026-12-16T16:00:15.000Z,1,7,8,48,0,2600,Lent,2026-12-16 17:00:15' \
    '2026-12-16T16:00:20.000Z,1,7,8,56,1,2000,Lent,2026-12-16 17:00:20' \
    '2026-12-16T16:00:25.000Z,1,6,7,42,1,1000,Lent,2026-12-16 17:00:25' \
    '2026-12-16T16:00:30.000Z,1,9,9,,0,6000,Lent,2026-12-16 17:00:30' \
    '2026-12-16T16:00:35.000Z,1,6,7,42,1,4000,Lent,2026-12-16 17:00:35' \
    '2026-12-16T16:00:40.000Z,1,2,5,10,1,900,Lent,2026-12-16 17:00:40' \
    '2026-12-16T16:00:45.000Z,1,2,5,10,1,800,Lent,2026-12-16 17:00:45' \
    '2026-12-17T16:00:05.000Z,2,7,8,56,1,2500,Lent,2026-12-17 17:00:05' \
    '2026-12-17T16:00:10.000Z,2,7,8,56,1,2800,Lent,2026-12-17 17:00:10' \
    '2026-12-17T16:00:15.000Z,2,2,5,10,1,700,Lent,2026-12-17 17:00:15' \
    '2026-12-17T16:00:20.000Z,2,6,8,42,0,3500,Lent,2026-12-17 17:00:20' \
    '2026-12-17T16:00:25.000Z,2,3,3,9,1,1200,Lent,2026-12-17 17:00:25' >"$expected"
export TZ=Europe/Paris # the local dates above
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
# The fixture's answers are all from December 2026: a week back from now holds none.
env -u DISPLAY "$app" --carnet "$work/zoe.sqlite" --periode 7 --csv - >"$out/week.csv" 2>&1
check "--periode 7 writes the last 7 days' answers only" "$(cat "$out/week.csv")" \
    [ "$(cat "$out/week.csv")" = "$(head -n1 "$expected")" ]
env -u DISPLAY "$app" --carnet "$work/zoe.sqlite" --periode tout --csv - >"$out/all.csv"
check "--periode tout writes them all" "" cmp -s "$expected" "$out/all.csv"
status=0
env -u DISPLAY "$app" --carnet "$work/zoe.sqlite" --periode 3 --csv - >/dev/null 2>"$out/period.log" || status=$?
check "--periode 3 is refused, status 2" "status $status: $(cat "$out/period.log")" [ "$status" = 2 ]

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
# A screen reader reads a whole row at each Down arrow: short names, the
# details as each cell's description, "fois" where the screen shows X.
cells=$(grep -cE "\[table cell\] ['\"](10|[0-9]) fois (10|[0-9]), " "$t" || true)
check "its 121 cells are named by their fact, said with 'fois'" "$cells found" [ "$cells" = 121 ]
check "7 fois 8 is known, its line with its confusions as the description" "$(grep -F "'7 fois 8," "$t")" \
    grep -qF "[table cell] '7 fois 8, connu' desc='7 fois 8 : 6 fois, 3 justes, 2,7 secondes ; confondu avec 54 (2 fois), 48 (1 fois)'" "$t"
check "6 fois 7 is being learnt (right, but slow)" "$(grep -F "'6 fois 7," "$t")" \
    grep -qF "[table cell] \"6 fois 7, en cours d'apprentissage\" desc='6 fois 7 : 2 fois, 2 justes, 2,5 secondes'" "$t"
said_x=$(grep -E "'[^']*([0-9] X |X [0-9]|[0-9] s\b)" "$t" || true)
check "no name or description says 'X' or 's' for the screen's sign and unit" "$said_x" [ -z "$said_x" ]
check "the period's value is told" "$(grep -F "[combo box]" "$t")" grep -qF "[combo box] 'Tout' desc='Tout'" "$t"
# Under "Tout", the days run from the first played to today's, which the
# clock sets; past 62 days they are gathered by week.
days=$(( ($(date +%s) - $(date -d 2026-12-16 +%s)) / 86400 + 1 ))
if [ "$days" -le 62 ]; then
    told="'Progrès par jour' desc='2 jours de réponses sur $days. 16 décembre 2026 : 5 bonnes réponses, 4 mauvaises, temps médian de réponse 2,6 secondes. 17 décembre 2026 : 4 bonnes réponses, 1 mauvaise, temps médian de réponse 2,5 secondes. 18 décembre 2026 : pas joué."
else
    told="'Progrès par jour' desc='Une semaine de réponses sur "
fi
check "the chart tells its days in short sentences, the days not played too" "$(grep -F "Progrès par jour" "$t")" \
    grep -qF "$told" "$t"
check "the period's sentence is on top, its facts said with 'fois'" "$(grep -F "Résumé de la période" "$t")" \
    grep -qF "[label] 'Depuis le début : 2 jours joués, 14 réponses, 2 faits connus. À revoir : 6 fois 8 (confondu avec 42), 9 fois 9.' desc='Résumé de la période'" "$t"
check "the most missed facts are a table" "" grep -qF "[table] 'Les faits les plus manqués'" "$t"
check "each of its cells is a short sentence" "$(grep -A3 "Les faits les plus manqués" "$t" | tail -3)" \
    grep -qF "[table cell] 'Confondu avec 54 (2 fois), 48 (1 fois).'" "$t"
unnamed=$(grep -E "\[(push button|combo box|table|table cell)\] ''" "$t" || true)
check "every button, box, table and cell has a name" "$unnamed" [ -z "$unnamed" ]

# The keyboard reaches the grid and moves in it; the fact line follows. What
# takes the focus is recorded as a screen reader is told it.
focus_log=$out/focus-child.txt
"$py" "$here/atspi_focus.py" "$app_pid" "$focus_log" &
extra_pids+=($!)
poll 5 grep -q '^listening' "$focus_log" || fatal "the focus listener starts" ""
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
focused_name() { "$py" "$here/atspi.py" "$app_pid" focused | grep '^table cell|' | cut -d'|' -f2 | tail -n1; }
# A new period, chosen on the box, leaves the focus there.
box() { "$py" "$here/atspi.py" "$app_pid" tree | grep -E "\[(combo box|notification)\]"; }
on_month() {
    local seen
    seen=$(box)
    grep -qF "[combo box] '30 derniers jours' desc='30 derniers jours'" <<<"$seen" &&
        grep -qF "[notification] '30 derniers jours' (showing)" <<<"$seen"
}
xdotool key Up
check "the arrows choose the period, told as the box's value and in a notification" "$(box)" poll 5 on_month
xdotool key Down
sleep 0.5
moved=$(grep '^table cell|' "$focus_log" || true)
check "no cell takes a screen reader's focus while the period changes" "$moved" [ -z "$moved" ]
# The period, the three export buttons, then the grid.
xdotool key Tab Tab Tab Tab
on_0x0() { [[ "$(focused_name)" == "0 fois 0,"* ]]; }
check "Tab reaches the grid's first cell" "focused: $(focused_name)" poll 5 on_0x0
cell_told() { [ "$(tail -n1 "$focus_log")" = "table cell|0 fois 0, pas encore demandé|" ]; }
check "the grid's cell is announced when the grid takes the focus, after the grid" \
    "$(tail -n3 "$focus_log" | tr '\n' ';')" poll 5 cell_told
xdotool key Down Down Right Right Right Right Right
on_2x5() { [[ "$(focused_name)" == "2 fois 5, connu" ]]; }
check "the arrows move the focus to 2 fois 5" "focused: $(focused_name)" poll 5 on_2x5
geometry "$win"
shot carnet-screen
convert "$out/carnet-screen.png" -crop "$((gw + fl + fr))x$((gh + ft + fb))+$((gx - fl))+$((gy - ft))" +repage -strip "$out/carnet.png"
ok "the window's picture: $out/carnet.png ($(identify -format '%wx%h' "$out/carnet.png"))"
xdotool key Tab
missed_told() { [ "$(tail -n1 "$focus_log")" = "table cell|7 fois 8.|" ]; }
check "Tab to the most missed facts announces their first" "$(tail -n2 "$focus_log" | tr '\n' ';')" poll 5 missed_told
close_carnet

# Qt's own dialogs speak the system's language: under French, the save
# dialog's buttons are Qt's French ones (Qt reads LANG itself).
LANG=fr_FR.UTF-8 LC_ALL='' LC_MESSAGES='' LANGUAGE='' open_carnet french "$work/zoe.sqlite"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key alt+c
dialog() { "$py" "$here/atspi.py" "$app_pid" dialog-buttons 2>/dev/null; }
french() {
    local seen
    seen=$(dialog)
    grep -qx 'Exporter en CSV|Enregistrer' <<<"$seen" && grep -qx 'Exporter en CSV|Annuler' <<<"$seen"
}
poll 10 french || true
check "under LANG=fr_FR.UTF-8 the save dialog's buttons read Enregistrer and Annuler" "$(dialog | tr '\n' ';')" french
english=$(dialog | grep -E '\|(Save|Cancel)$' || true)
check "and none of them is English" "$english" [ -z "$english" ]
close_carnet

open_carnet class "$work/classe"
"$py" "$here/atspi.py" "$app_pid" tree >"$out/tree-class.txt"
t=$out/tree-class.txt
check "a folder opens the class grid" "$(grep -F "'7 fois 8," "$t")" \
    grep -qF "[table cell] '7 fois 8, 1 enfant sur 2' desc='7 fois 8 : connu de 1 enfant sur 2'" "$t"
said_x=$(grep -E "'[^']*([0-9] X |X [0-9])" "$t" || true)
check "no name or description of the class view says 'X'" "$said_x" [ -z "$said_x" ]
check "and the table of its children" "$(grep -F "[table cell] 'zoe'" "$t")" grep -qF "[table cell] 'zoe'" "$t"
close_carnet


# One's own carnet, in the program's folder, is named after the account: the
# password database's full name, else the login name; never the folder's.
XDG_DATA_HOME="$work/data" open_carnet own
account=$(getent passwd "$(id -u)" | cut -d: -f5 | cut -d, -f1)
[ -n "$account" ] || account=$(id -un)
title=$(xdotool getwindowname "$win")
check "one's own carnet is titled with the account's name" "$title" \
    [ "$title" = "Chiffrelune : carnet de progrès — $account" ]
close_carnet
finish

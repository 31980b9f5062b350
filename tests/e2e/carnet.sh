#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A short game played by clicks in the real window, then quit: the carnet
# file holds exactly its answers, with the factors as the screen showed them,
# and its game, read back with the sqlite3 program. Then the school's
# settings: a class folder with the login name in it, and the carnet off.
#
# usage: carnet.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" carnet
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
start_desktop icewm
start_app
carnet=$work/data/chiffrelune/carnet.sqlite

painted() { shot startup && [ "$(cell_hex "$out/startup.png" 0)" = FFFFFF ]; }
poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"

start_button=(292 150)
left_box=(75 67) right_box=(234 67)
orange() { count_colour "$out/pause.png" "$gw" "$gh" "$gx" "$gy" FF8000; }
frame_gone() { shot pause && [ "$(orange)" -lt 10000 ]; }
# answer A B CELL: types A into the left box and B into the right one, clicks CELL.
answer() {
    type_into "${left_box[@]}" "$1"
    type_into "${right_box[@]}" "$2"
    click_cell "$3"
    sleep 0.3
    poll 6 frame_gone || fatal "the correction after $1 X $2 ends" "see $out/pause.png"
}

check "nothing is recorded before a game" "$(ls -A "$work/data" 2>&1)" [ ! -e "$carnet" ]

click_at 184 112 # "No Stress": no time-out during the test
click_at "${start_button[@]}"
poll 5 question_shown || fatal "\"Commencer\" starts a game" "see $out/question.png"
answer 3 4 12
answer 7 8 55
answer 6 9 54
# Shift + press on the red gauge releases the lock, and "Quitter" ends the program.
xdotool mousemove "$(sx 116)" "$(sy 300)"
xdotool keydown shift mousedown 1 mouseup 1 keyup shift
poll 5 not_above || fatal "Shift + press on the gauge releases the lock" "$(state)"
click_at 315 380
stopped() { ! alive; }
poll 5 stopped || fatal "\"Quitter\" ends the program" "see $out/app.log"
app_pid=''

answers=$(sqlite3 "$carnet" "SELECT premier, second, reponse, juste, vitesse FROM reponse ORDER BY id" 2>&1)
expected=$'3|4|12|1|No Stress\n7|8|55|0|No Stress\n6|9|54|1|No Stress'
check "the carnet holds exactly the three answers" "it holds: $answers" [ "$answers" = "$expected" ]
games=$(sqlite3 "$carnet" "SELECT id, fin IS NOT NULL, issue, objectif FROM partie; SELECT DISTINCT partie FROM reponse" 2>&1)
check "and their one game, ended as quit" "it holds: $games" [ "$games" = $'1|1|quittee|10\n1' ]
dates=$(sqlite3 "$carnet" "SELECT count(*) FROM reponse WHERE date GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9].[0-9][0-9][0-9]Z' AND duree_ms >= 0" 2>&1)
check "each answer has its UTC date and its time" "$dates of 3" [ "$dates" = 3 ]
check "the program said nothing on standard error" "$(cat "$out/app.log")" [ ! -s "$out/app.log" ]
# The same answers as the carnet's CSV gives them, without a display.
csv=$(env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" --carnet --csv - 2>&1 | tr -d '\r' | cut -d, -f2-6,8)
expected_csv=$'partie,premier,second,reponse,juste,vitesse\n1,3,4,12,1,No Stress\n1,7,8,55,0,No Stress\n1,6,9,54,1,No Stress'
check "--carnet --csv - gives the game's answers" "it gives: $csv" [ "$csv" = "$expected_csv" ]

# one_answer: a new run, "No Stress", "Commencer" and one right answer.
one_answer() {
    start_app
    poll 10 painted || fatal "the grid is painted" "cell 0 is $(cell_hex "$out/startup.png" 0)"
    click_at 184 112
    click_at "${start_button[@]}"
    poll 5 question_shown || fatal "\"Commencer\" starts a game" "see $out/question.png"
    type_into "${left_box[@]}" 2
    type_into "${right_box[@]}" 5
    click_cell 10
    sleep 0.5
}
stop_app() {
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}

mkdir -p "$work/xdg"
printf '[carnet]\ndossier=%s/classe/%%u\n' "$work" >"$work/xdg/chiffrelune.ini"
one_answer
class_carnet=$work/classe/$(id -un)/carnet.sqlite
written=$(sqlite3 "$class_carnet" "SELECT premier, second, reponse, juste FROM reponse" 2>&1)
check "dossier=…/%u: the answer is in the class folder, while the game goes on" "it holds: $written" [ "$written" = "2|5|10|1" ]
stop_app

printf '[carnet]\ndossier=%s/classe/%%u\nactif=0\n' "$work" >"$work/xdg/chiffrelune.ini"
one_answer
check "actif=0: nothing more is recorded" "$(sqlite3 "$class_carnet" "SELECT count(*) FROM reponse" 2>&1) answers" \
    [ "$(sqlite3 "$class_carnet" "SELECT count(*) FROM reponse")" = 1 ]
check "actif=0: nor in the default place" "$(sqlite3 "$carnet" "SELECT count(*) FROM reponse" 2>&1) answers" \
    [ "$(sqlite3 "$carnet" "SELECT count(*) FROM reponse")" = 3 ]
stop_app

finish

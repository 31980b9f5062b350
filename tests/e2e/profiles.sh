#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Brothers and sisters on one account: a game before any profile, then two
# profiles made; each plays through the real "Qui joue ?" (by keyboard and
# through AT-SPI) and the real window. Each carnet holds exactly its child's
# answers, the first child's the ones recorded before, and each child's
# settings come back. --enfant skips the question; with one profile the game
# starts as ever.
#
# usage: profiles.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/profile_tool

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" profiles
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
tool=$(realpath "$3")
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
need_accessibility_tools
start_desktop icewm
start_accessibility_bus

profile() { XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_HOME="$work/data" "$tool" "$@"; }
painted() { shot painted && [ "$(cell_hex "$out/painted.png" 0)" = FFFFFF ]; }
left_box=(75 67) right_box=(234 67) start_button=(292 150) highest_table=(79 41)
orange() { count_colour "$out/pause.png" "$gw" "$gh" "$gx" "$gy" FF8000; }
frame_gone() { shot pause && [ "$(orange)" -lt 10000 ]; }
answer() { # answer A B CELL
    type_into "${left_box[@]}" "$1"
    type_into "${right_box[@]}" "$2"
    click_cell "$3"
    sleep 0.3
    poll 6 frame_gone || fatal "the correction after $1 X $2 ends" "see $out/pause.png"
}
play() { # play A B CELL: "No Stress", "Commencer" and one answer
    poll 10 painted || fatal "the grid is painted" "see $out/painted.png"
    click_at 184 112
    click_at "${start_button[@]}"
    poll 5 question_shown || fatal "\"Commencer\" starts a game" "see $out/question.png"
    answer "$@"
}
stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}
picker=''
picker_mapped() { picker=$(visible_window '^Qui joue' "$app_pid") && [ -n "$picker" ] && managed "$picker"; }
game_mapped() { win=$(visible_window '^Chiffrelune' "$app_pid") && [ -n "$win" ] && managed "$win"; }
# ask: starts the program and waits for "Qui joue ?" on the accessibility bus.
ask() {
    launch_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    poll 10 picker_mapped || fatal "\"Qui joue ?\" maps" "see $out/app.log"
    poll 10 registered || fatal "the picker is on the accessibility bus" "see $out/app.log"
    xdotool windowactivate --sync "$picker" 2>/dev/null || xdotool windowfocus "$picker"
}
# chosen NAME: the game window opens, its title gaining the name.
chosen() {
    poll 10 game_mapped || fatal "the game window opens for $1" "see $out/app.log"
    geometry "$win"
    local title
    title=$(xdotool getwindowname "$win")
    check "the game window is $1's" "its title: $title" [ "$title" = "Chiffrelune... — $1" ]
}
highest() { atspi text "Plus grande table" | head -1; }
answers_of() { sqlite3 "$1" "SELECT premier || 'x' || second || '=' || reponse FROM reponse ORDER BY id" 2>&1 | paste -sd' '; }

# Before any profile: one game on the user's own carnet.
start_app
play 2 5 10
stop_app
own=$work/data/chiffrelune/carnet.sqlite
check "before profiles, the answer is in the user's carnet" "$(answers_of "$own")" [ "$(answers_of "$own")" = "2x5=10" ]

profile add Léa chat || fatal "Léa's profile is made"
profile add Tom chien || fatal "Tom's profile is made"
lea=$work/data/chiffrelune/enfants/1 tom=$work/data/chiffrelune/enfants/2

# Tom, by keyboard: the arrow to his button, then Enter.
ask
shot picker
focus=$(atspi focused)
check "the picker opens on the first child, named for a screen reader" "focused: $focus" [ "$focus" = "push button|Léa|le chat" ]
buttons=$(atspi buttons | paste -sd' ')
check "each button says its child's name" "buttons: $buttons" [ "$buttons" = "Léa|le chat Tom|le chien" ]
xdotool key Right
sleep 0.2
focus=$(atspi focused)
check "the right arrow goes to Tom" "focused: $focus" [ "$focus" = "push button|Tom|le chien" ]
xdotool key Return
chosen Tom
type_into "${highest_table[@]}" 5
play 3 4 12
stop_app

# Léa, through AT-SPI: her button pressed as a screen reader would.
ask
atspi press Léa || fatal "Léa's button is pressed through AT-SPI"
chosen Léa
poll 5 registered || true
check "Léa's tables are her own" "highest table: $(highest)" [ "$(highest)" = 10 ]
play 6 7 42
stop_app

# Tom again, with the mouse: his settings come back.
ask
geometry "$picker"
xdotool mousemove "$((gx + gw * 3 / 4))" "$((gy + gh * 6 / 10))" click 1
chosen Tom
poll 5 registered || true
check "Tom's highest table comes back" "highest table: $(highest)" [ "$(highest)" = 5 ]
stop_app

check "Léa's carnet holds the answer recorded before profiles, and hers" "$(answers_of "$lea/carnet.sqlite")" \
    [ "$(answers_of "$lea/carnet.sqlite")" = "2x5=10 6x7=42" ]
check "Tom's carnet holds exactly his answer" "$(answers_of "$tom/carnet.sqlite")" \
    [ "$(answers_of "$tom/carnet.sqlite")" = "3x4=12" ]
check "nothing is left in the user's own carnet place" "$(ls "$work/data/chiffrelune")" [ ! -e "$own" ]

csv=$(env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" --carnet --csv - 2>&1 | tr -d '\r' | cut -d, -f1,4-6)
expected=$'eleve,premier,second,reponse\nLéa,2,5,10\nLéa,6,7,42\nTom,3,4,12'
check "--carnet --csv - gives every child's answers, eleve holding the first name" "it gives: $csv" [ "$csv" = "$expected" ]
csv=$(env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" --carnet --enfant tom --csv - 2>&1 | tr -d "\r" | cut -d, -f3-5)
check "--carnet --enfant tom --csv - gives Tom's" "it gives: $csv" [ "$csv" = $'premier,second,reponse\n3,4,12' ]

# The family's view: the profiles as a small class, each by their first name.
launch_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 -- --carnet
family_mapped() { win=$(visible_window '^Chiffrelune : carnets de la famille' "$app_pid") && [ -n "$win" ] && managed "$win"; }
poll 10 family_mapped || fatal "--carnet with two profiles opens the family's view" "see $out/app.log"
poll 10 registered || fatal "the family's view is on the accessibility bus"
sleep 0.5
shot family
rows=$(atspi tree | grep -c "\[table cell\] '\(Léa\|Tom\)'" || true)
check "the family's table names Léa and Tom" "$rows cells named" [ "$rows" -ge 2 ]
atspi press "Enfants de cet ordinateur…" &
panel_mapped() { [ -n "$(visible_window '^Enfants de cet ordinateur' "$app_pid")" ]; }
poll 10 panel_mapped || fatal "\"Enfants de cet ordinateur…\" opens its panel"
sleep 0.5
shot family-panel
ok "the panel opens"
# A child added through the real dialog, then removed through the two questions.
"$py" "$here/atspi.py" "$app_pid" press-any "Ajouter…" &
editor_mapped() { [ -n "$(visible_window '^Ajouter un enfant' "$app_pid")" ]; }
poll 10 editor_mapped || fatal "\"Ajouter…\" asks the name"
sleep 0.3
xdotool type "Zoé"
xdotool key Return
zoe=$work/data/chiffrelune/enfants/3
added() { grep -q '^prenom=Zoé$' "$zoe/profil.ini" 2>/dev/null; }
poll 5 added || not_ok "the child typed is added" "$(ls "$work/data/chiffrelune/enfants")"
added && ok "the child typed is added"
# The panel and, over it, a question of the same title.
boxes() { xdotool search --all --onlyvisible --pid "$app_pid" --name '^Enfants de cet ordinateur$' 2>/dev/null | wc -l; }
question_up() { [ "$(boxes)" -ge 2 ]; }
"$py" "$here/atspi.py" "$app_pid" press-any "Retirer…" &
poll 10 question_up || fatal "\"Retirer…\" asks first"
sleep 0.3
xdotool key alt+o
sleep 0.3
poll 10 question_up || fatal "and asks a second time"
check "one \"Oui\" removes nothing yet" "$(ls "$work/data/chiffrelune/enfants")" [ -d "$zoe" ]
sleep 0.3
xdotool key alt+o
gone() { [ ! -e "$zoe" ]; }
poll 5 gone || not_ok "the second \"Oui\" removes Zoé" "$(ls "$work/data/chiffrelune/enfants")"
gone && ok "the second \"Oui\" removes Zoé"
aside=$(ls -d "$work/data/chiffrelune/enfants-retires/3-"* 2>/dev/null || true)
check "her folder is moved aside" "aside: $aside" [ -f "$aside/profil.ini" ]
sleep 0.5
shot removed
xdotool key Return
stop_app

# The parent code: only its hash in the files; with the carnet guarded, --csv asks it.
profile code 482719 || fatal "the parent code is set"
profile guard || fatal "the carnet is guarded"
found=$(grep -rl 482719 "$config" "$work/data" || true)
check "the code is in no file" "found in: $found" [ -z "$found" ]
check "its salted hash is one line of the user's settings" "$(grep '^code=' "$ini")" \
    grep -Eq '^code=pbkdf2-sha256\$100000\$[A-Za-z0-9_-]{22}\$[A-Za-z0-9_-]{43}$' "$ini"
# With the carnet guarded, the window asks the code first.
code_asked() { [ -n "$(visible_window '^Code parent' "$app_pid")" ]; }
launch_app -- --carnet
poll 10 code_asked || fatal "a guarded carnet asks the code" "see $out/app.log"
sleep 0.3
shot code-asked
xdotool type 111111
xdotool key Return
sleep 0.5
xdotool key Return
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
poll 5 exited || fatal "a wrong code ends the carnet's command"
wait "$app_pid" && status=0 || status=$?
check "a wrong code: no carnet window, status 1" "status $status" [ "$status" = 1 ]
launch_app -- --carnet
poll 10 code_asked || fatal "a guarded carnet asks the code again"
sleep 0.3
xdotool type 482719
xdotool key Return
poll 10 family_mapped || fatal "the right code opens the family's view" "see $out/app.log"
ok "the right code opens the family's view"
stop_app
sed -i '/^essais=/d' "$ini"

csv_with() { echo "$1" | env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" --carnet --csv - 2>"$out/csv.err"; }
csv=$(csv_with 111111) && status=0 || status=$?
check "a wrong code: no CSV, status 1" "status $status, $(cat "$out/csv.err"), output: $csv" \
    [ "$status" = 1 ] && [ -z "$csv" ] && grep -q "ce n'est pas le code parent" "$out/csv.err"
for _ in 1 2 3 4; do csv_with 111111 >/dev/null || true; done
csv=$(csv_with 482719) && status=0 || status=$?
check "after five wrong tries even the right code waits" "status $status, $(cat "$out/csv.err")" \
    [ "$status" = 1 ] && grep -q "Trop d'essais manqués : réessayez dans" "$out/csv.err"
sed -i '/^attente=/d' "$ini"
lines=$(csv_with 482719 | wc -l)
check "the right code gives the CSV" "$lines lines, $(cat "$out/csv.err")" [ "$lines" = 4 ]
sed -i '/^code=/d' "$ini"
lines=$(csv_with "" | wc -l)
check "the code's line deleted, nothing is asked" "$lines lines" [ "$lines" = 4 ]

# --enfant: no question.
launch_app -- --enfant Tom
chosen Tom
check "--enfant opens no picker" "$(visible_window '^Qui joue' "$app_pid")" [ -z "$(visible_window '^Qui joue' "$app_pid")" ]
stop_app
launch_app -- --enfant Zoé
poll 5 exited || fatal "an unknown child ends the program"
wait "$app_pid" && status=0 || status=$?
app_pid=''
check "an unknown child: status 2 and one line" "status $status: $(cat "$out/app.log")" \
    [ "$status" = 2 ] && grep -q 'aucun enfant ne s.appelle « Zoé »' "$out/app.log"

# One profile left: the game starts as ever, no question, its title unchanged.
profile remove Tom >/dev/null || fatal "Tom's profile is removed"
start_app
title=$(xdotool getwindowname "$win")
check "with one profile, no picker and the title unchanged" "title: $title" [ "$title" = "Chiffrelune..." ]
play 9 9 81
stop_app
check "and Léa plays on her carnet" "$(answers_of "$lea/carnet.sqlite")" \
    [ "$(answers_of "$lea/carnet.sqlite")" = "2x5=10 6x7=42 9x9=81" ]

# A school turns profiles off: the user's own carnet, as ever.
printf '[profils]\nactif=0\n' >"$work/xdg/chiffrelune.ini"
start_app
play 4 4 16
stop_app
check "[profils] actif=0: the user's own carnet again" "$(answers_of "$own")" [ "$(answers_of "$own")" = "4x4=16" ]
check "and nothing said of the school's file" "$(cat "$out/app.log")" [ ! -s "$out/app.log" ]

finish

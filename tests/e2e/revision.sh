#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The révision in the real program: a carnet whose child missed 6 X 8 and
# 8 X 6 yesterday, revision=1 and tables 2 to 9. `--carnet --a-revoir`
# names the two facts; in the game the first ten questions ask them at least
# twice, read through AT-SPI as the screen shows them, and the game is won
# and recorded as without the révision.
#
# usage: revision.sh PATH/TO/chiffrelune BUILD_DIR PATH/TO/carnet_fixture

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" revision
fixture=$3
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
need_accessibility_tools

carnet=$work/data/chiffrelune/carnet.sqlite
mkdir -p "$(dirname "$carnet")" "$config"
"$fixture" missed "$carnet"
printf '[data]\nlimite=9\nlimiteb=2\nzero=1\n[carnet]\nrevision=1\n' >"$ini"

due=$(env -u DISPLAY XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" --carnet --a-revoir 2>"$out/due.log")
check "--carnet --a-revoir names the two facts missed yesterday, without a display" "it prints: $due" \
    [ "$due" = $'6 X 8\n8 X 6' ]

start_desktop icewm
start_accessibility_bus
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
poll 10 registered || fatal "the program is on the accessibility bus" "see $out/app.log"

start_button=(292 150)
click_at 184 112 # "No Stress": no time-out during the test
click_at "${start_button[@]}"
poll 5 question_shown || fatal "\"Commencer\" starts a game" "see $out/question.png"

# The question as the screen shows it, left X right.
shown() { local l r; IFS='|' read -r l r _ <<<"$(atspi factors)"; echo "$l X $r"; }
asked=()
current=$(shown)
for n in $(seq 10); do
    asked+=("$current")
    read -r a _ b <<<"$current"
    click_cell $((a * b))
    if [ "$n" -lt 10 ]; then
        moved_on() { next=$(shown) && [ "$next" != "$current" ]; }
        poll 5 moved_on || fatal "question $n, $current, answered right, gives the next" "see $out/app.log"
        current=$next
    fi
done
list=$(printf '%s, ' "${asked[@]}")
revised=$(printf '%s\n' "${asked[@]}" | grep -c -x -e '6 X 8' -e '8 X 6' || true)
check "the first ten questions ask 6 X 8 or 8 X 6 at least twice" "they were: $list" [ "$revised" -ge 2 ]
in_tables=$(printf '%s\n' "${asked[@]}" | grep -c -x '[2-9] X [2-9]' || true)
check "and each keeps to tables 2 to 9 without 0, 1 and 10" "they were: $list" [ "$in_tables" = 10 ]

won() { [ "$(atspi window | cut -d'|' -f2)" != "$current" ] || [ "$(sqlite3 "$carnet" "SELECT count(*) FROM partie WHERE issue = 'gagnee'")" = 1 ]; }
poll 5 won || true
rows=$(sqlite3 "$carnet" "SELECT premier || ' X ' || second, reponse, juste, vitesse FROM reponse WHERE partie <> 1 ORDER BY id" 2>&1)
expected=''
for q in "${asked[@]}"; do
    read -r a _ b <<<"$q"
    expected+="$q|$((a * b))|1|No Stress"$'\n'
done
check "the carnet records the ten answers as shown" "it holds: $rows" [ "$rows" = "${expected%$'\n'}" ]
games=$(sqlite3 "$carnet" "SELECT objectif, table_min, table_max, eviter, issue FROM partie WHERE id <> 1" 2>&1)
check "and the game, won" "it holds: $games" [ "$games" = "10|2|9|1|gagnee" ]
check "the program said nothing on standard error" "$(cat "$out/app.log")" [ ! -s "$out/app.log" ]
finish

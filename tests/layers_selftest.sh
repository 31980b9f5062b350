#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# layers.sh on small trees: it passes the includes that point down and the
# handlers' own header, and finds each include that points up or sideways.
#
# usage: tests/layers_selftest.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tree NAME FILE:INCLUDE...: a tree whose FILEs each include one header.
tree() {
    local dir=$work/$1 pair qt
    shift
    mkdir -p "$dir"
    for pair in "$@"; do
        mkdir -p "$dir/$(dirname "${pair%%:*}")"
        # The carnet's room is without widgets; the others may have them.
        case ${pair%%:*} in
        carnet/*) qt=QString ;;
        *) qt=QWidget ;;
        esac
        printf '#include "%s"\n#include <%s>\n' "${pair#*:}" "$qt" >>"$dir/${pair%%:*}"
    done
    echo "$dir"
}
expect() { # expect PASS|FAIL WHAT TREE
    local status=0
    bash "$here/layers.sh" "$3" >"$work/out" 2>&1 || status=$?
    if { [ "$1" = PASS ] && [ $status = 0 ]; } || { [ "$1" = FAIL ] && [ $status = 1 ]; }; then
        echo "ok - $2"
    else
        echo "not ok - $2 (exit $status)"
        sed 's/^/#   /' "$work/out"
        failed=$((failed + 1))
    fi
}

good=(main.cpp:window/main_window.h window/main_window.h:window/controls/controls.h
    window/main_window.h:game/game_state.h window/main_window.h:services/services.h
    window/controls/controls.h:common/colours.h game/score.cpp:window/main_window.h
    game/game_state.h:common/numbers.h game/questions.cpp:carnet/carnet.h carnet/carnet.cpp:services/settings_store.h
    carnet_window/carnet_window.cpp:carnet/carnet.h carnet_window/carnet_window.cpp:window/controls/controls.h
    services/clock.cpp:services/clock.h)
expect PASS "includes that point down" "$(tree good "${good[@]}")"
expect FAIL "the control layer includes a service" "$(tree a "${good[@]}" window/controls/controls.cpp:services/clock.h)"
expect FAIL "the control layer includes Form1" "$(tree b "${good[@]}" window/controls/look.cpp:window/main_window.h)"
expect FAIL "the control layer includes the game" "$(tree c "${good[@]}" window/controls/controls.h:game/game_state.h)"
expect FAIL "a service includes the game" "$(tree d "${good[@]}" services/links.cpp:game/game_state.h)"
expect FAIL "a handler includes a window header but Form1's" "$(tree e "${good[@]}" game/answers.cpp:window/keyboard.h)"
expect FAIL "a game header includes Form1" "$(tree f "${good[@]}" game/game_state.h:window/main_window.h)"
expect FAIL "common includes a service" "$(tree g "${good[@]}" common/numbers.h:services/clock.h)"
expect FAIL "the carnet includes its window" "$(tree h "${good[@]}" carnet/carnet.h:carnet_window/carnet_window.h)"
widgets=$(tree j "${good[@]}")
printf '#include <QColor>\n' >>"$widgets/carnet/carnet.cpp"
expect FAIL "the carnet includes a header of Qt's GUI" "$widgets"
expect FAIL "a room the layers do not know" "$(tree i "${good[@]}" extras/x.cpp:common/colours.h)"
exit $((failed > 0))

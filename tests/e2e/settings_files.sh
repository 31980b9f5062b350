#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of the settings files with the real program on Xvfb and
# IceWM: a FIFO or a folder in a settings file's place costs one line on
# standard error and no wait, and an administrator's file gives a new user's
# panel its values.
#
# usage: settings_files.sh PATH/TO/chiffrelune BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" settings_files
start_desktop icewm

stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}
# The configuration panel, in screen pixels: Fraconf is 4785 x 1845 twips
# at 210, -30, less its two top rows, which lie outside the window.
panel_shot() { # panel_shot NAME
    shot "$1-screen"
    convert "$out/$1-screen.png" -crop "319x121+$(sx 14)+$(sy 0)" +repage "$out/$1.png"
}
painted() { shot painted && [ "$(cell_hex "$out/painted.png" 0)" = FFFFFF ]; }

# --- something that is not a regular file in a settings file's place ------

admin=$work/admin
for place in user admin; do
    for kind in FIFO folder; do
        rm -rf "$config" "$admin"
        mkdir -p "$config" "$admin"
        node=$([ "$place" = user ] && echo "$ini" || echo "$admin/chiffrelune.ini")
        if [ "$kind" = FIFO ]; then mkfifo "$node"; else mkdir "$node"; fi
        what="a $kind at the $([ "$place" = user ] && echo "user's" || echo "administrator's") file"
        start_app XDG_CONFIG_DIRS="$admin"
        poll 10 painted || not_ok "$what: the grid is painted"
        # Nothing holds the FIFO open, as a reader waiting for a writer would.
        holders=$(find /proc/"$app_pid"/fd -lname "$node" 2>/dev/null | wc -l)
        check "$what: the program does not open it" "$holders descriptors on it" [ "$holders" -eq 0 ]
        expected="chiffrelune.settings: fichier de réglages ignoré, ce n'est pas un fichier ordinaire ($node)"
        lines=$(grep -v '^QStandardPaths:' "$out/app.log" || true)
        check "$what: one line on standard error" "it printed: $lines" [ "$lines" = "$expected" ]
        stop_app
        check "$what: it is still a $kind" "" test "$([ "$kind" = FIFO ] && echo -p || echo -d)" "$node"
    done
done

# --- the administrator's defaults reach a new user's panel ------------------

rm -rf "$config" "$admin"
mkdir -p "$config" "$admin"
start_app
poll 10 painted || not_ok "defaults: the grid is painted"
panel_shot defaults
stop_app

printf '[data]\nlimite=9\nlimiteb=2\nzero=1\n' >"$admin/chiffrelune.ini"
cp "$admin/chiffrelune.ini" "$work/classroom.ini"
start_app XDG_CONFIG_DIRS="$admin"
poll 10 painted || not_ok "classroom: the grid is painted"
panel_shot classroom
sleep 0.6 # half a caret blink: the panel must not change by itself
panel_shot classroom-later
stop_app
check "the panel does not change by itself" "see $out/classroom.png and classroom-later.png" \
    [ "$(differing 319 121 0 0 "$out/classroom.png" "$out/classroom-later.png")" = 0 ]
check "the administrator's file is left as it was" "" cmp -s "$admin/chiffrelune.ini" "$work/classroom.ini"
check "a new user's file is not created by a start" "" test ! -e "$ini"

# The same values in the user's own file draw the same panel, and the
# built-in defaults a different one.
printf '[data]\nlimite=9\nlimiteb=2\nzero=1\n' >"$ini"
start_app
poll 10 painted || not_ok "own file: the grid is painted"
panel_shot own
stop_app
same=$(differing 319 121 0 0 "$out/classroom.png" "$out/own.png")
check "administrator's 9, 2 and avoid draw the panel of a user's own 9, 2 and avoid" \
    "$same pixels differ; see $out/classroom.png and $out/own.png" [ "$same" = 0 ]
apart=$(differing 319 121 0 0 "$out/classroom.png" "$out/defaults.png")
check "and not the panel of the built-in defaults" "see $out/defaults.png" [ "$apart" -gt 0 ]

finish

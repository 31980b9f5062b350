#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of the settings files with the real program on Xvfb and
# IceWM: a FIFO, a folder, a link loop or a file of 100 MB in a settings
# file's place costs one line on standard error, no wait and no copy; an
# administrator's file gives a new user's panel its values, and its doubtful
# values are told.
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
# The program's reports, without Qt's own notes.
reports() { grep -v '^QStandardPaths:' "$out/app.log" || true; }
# The system's text for an error, in the locale the program runs in.
system_error() { python3 -c 'import errno, locale, os, sys; locale.setlocale(locale.LC_ALL, ""); print(os.strerror(getattr(errno, sys.argv[1])))' "$1"; }

# --- something that is not a settings file in a settings file's place ----

admin=$work/admin
for place in user admin; do
    for kind in FIFO folder 'link loop' '100 MB file'; do
        rm -rf "$config" "$admin" "$work/tmp"
        mkdir -p "$config" "$admin" "$work/tmp"
        node=$([ "$place" = user ] && echo "$ini" || echo "$admin/chiffrelune.ini")
        why="ce n'est pas un fichier ordinaire"
        case $kind in
        FIFO) mkfifo "$node" ;;
        folder) mkdir "$node" ;;
        'link loop')
            ln -s "$node.other" "$node" && ln -s "$node" "$node.other"
            why=$(system_error ELOOP)
            ;;
        *)
            printf '[data]\nlimite=9\n' >"$node" && truncate -s 100M "$node"
            why='plus de 64 Kio, trop grand pour des réglages'
            ;;
        esac
        what="a $kind at the $([ "$place" = user ] && echo "user's" || echo "administrator's") file"
        start_app XDG_CONFIG_DIRS="$admin" TMPDIR="$work/tmp"
        poll 10 painted || not_ok "$what: the grid is painted"
        # Nothing holds the FIFO open, as a reader waiting for a writer would.
        holders=$(find /proc/"$app_pid"/fd -lname "$node" 2>/dev/null | wc -l)
        check "$what: the program does not hold it open" "$holders descriptors on it" [ "$holders" -eq 0 ]
        expected="chiffrelune.settings: fichier de réglages ignoré, $why ($node)"
        lines=$(reports)
        check "$what: one line on standard error" "it printed: $lines" [ "$lines" = "$expected" ]
        stop_app
        case $kind in
        FIFO) check "$what: it is still a FIFO" "" test -p "$node" ;;
        folder) check "$what: it is still a folder" "" test -d "$node" ;;
        'link loop') check "$what: it is still the link" "" [ "$(readlink "$node")" = "$node.other" ] ;;
        *) check "$what: no copy of it is left" "$(ls -A "$work/tmp")" [ -z "$(ls -A "$work/tmp")" ] ;;
        esac
    done
done

# --- the cause in the user's language ---------------------------------------

# A French locale of the test's own, where the C library has its French texts.
mkdir -p "$work/locales"
if command -v localedef >/dev/null && [ -e /usr/share/locale/fr/LC_MESSAGES/libc.mo ] &&
    localedef -i fr_FR -f UTF-8 "$work/locales/fr_FR.UTF-8" 2>/dev/null; then
    # A link into a missing folder reads as no file; a change of the highest
    # table (Text3, 750, 510 twips into the panel) cannot be written there.
    rm -rf "$config"
    mkdir -p "$config"
    ln -s "$work/gone/chiffrelune.ini" "$ini"
    start_app LOCPATH="$work/locales" LANG=fr_FR.UTF-8 LC_ALL= LANGUAGE=
    poll 10 painted || not_ok "in French: the grid is painted"
    click_at $(((210 + 750) / 15 + 15)) $(((510 - 30) / 15 + 9))
    xdotool key ctrl+a
    xdotool type -- 5
    expected="chiffrelune.settings: réglage non enregistré, Aucun fichier ou dossier de ce type : \"limite\" ($ini)"
    said() { [ "$(reports)" = "$expected" ]; }
    poll 5 said || true
    stop_app
    lines=$(reports)
    check "in French: the system's cause in its own words" "it printed: $lines" [ "$lines" = "$expected" ]
    check "in French: the link is left as it was" "" [ "$(readlink "$ini")" = "$work/gone/chiffrelune.ini" ]
else
    printf '# no French locale can be made here: the French cause is not checked\n'
fi

# --- an administrator's doubtful values are told ---------------------------

rm -rf "$config" "$admin"
mkdir -p "$config" "$admin"
printf 'limiteb=2\n[data]\nlimite=abc\nzero=1\n' >"$admin/chiffrelune.ini"
start_app XDG_CONFIG_DIRS="$admin"
poll 10 painted || not_ok "doubtful values: the grid is painted"
stop_app
expected="chiffrelune.settings: réglage douteux, pas un nombre entier de 0 à 11 : [data] limite=abc ($admin/chiffrelune.ini)
chiffrelune.settings: réglage douteux, hors de la section [data] : limiteb=2 ($admin/chiffrelune.ini)"
lines=$(reports | sort)
check "doubtful values: one line each, naming the file, the key and the value" "it printed: $lines" \
    [ "$lines" = "$(sort <<<"$expected")" ]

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

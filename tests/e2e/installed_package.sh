#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The package as a school's administrator meets it, on this machine: installs
# the .deb with apt, starts the game from its desktop entry's Exec on Xvfb
# and IceWM, checks its icons and manual page, writes the classroom defaults
# to /etc/xdg/chiffrelune.ini and checks a new user's panel; then removes the
# package and the file again. Run by hand, as root, on a machine where
# neither is there yet; ctest does not run it, as it changes the system.
#
# usage: installed_package.sh PATH/TO/chiffrelune_VERSION_ARCH.deb OUT_DIR

set -euo pipefail
deb=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "run as root: it installs a package" >&2; exit 2; }
! dpkg-query -W -f='${Status}' chiffrelune 2>/dev/null | grep -q 'install ok installed' ||
    { echo "chiffrelune is installed already: remove it first" >&2; exit 2; }
classroom=/etc/xdg/chiffrelune.ini
[ ! -e "$classroom" ] || { echo "$classroom exists: it is not this script's to replace" >&2; exit 2; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$2/apt-install.log" 2>&1
entry=/usr/share/applications/org.example.chiffrelune.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$exec_line" "$2" installed_package
uninstall() {
    rm -f "$classroom"
    if dpkg-query -W -f='${Status}' chiffrelune 2>/dev/null | grep -q 'install ok installed'; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq chiffrelune >"$out/apt-purge.log" 2>&1 || true
    fi
}
trap 'cleanup; uninstall' EXIT

installed() { dpkg-query -W -f='${Status} ${Version}' chiffrelune | grep -q '^install ok installed '; }
check "apt installs $(basename "$deb")" "see $2/apt-install.log" installed
check "the desktop entry's Exec, $exec_line, is the installed game" "" test -x "$exec_line"
manual() { [ "$(man -w 6 chiffrelune)" = /usr/share/man/man6/chiffrelune.6.gz ]; }
check "man 6 chiffrelune finds its page" "$(man -w 6 chiffrelune 2>&1)" manual
icon=$(sed -n 's/^Icon=//p' "$entry")
icons=0
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "/usr/share/icons/hicolor/$size/apps/$icon.png" ] && icons=$((icons + 1))
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] && icons=$((icons + 1))
check "the icon $icon is in the hicolor theme at 8 sizes and scalable" "$icons found" [ "$icons" -eq 9 ]

start_desktop icewm
stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
}
panel_shot() { # panel_shot NAME: the configuration panel (see settings_files.sh)
    shot "$1-screen"
    convert "$out/$1-screen.png" -crop "319x121+$(sx 14)+$(sy 0)" +repage "$out/$1.png"
}
painted() { shot painted && [ "$(cell_hex "$out/painted.png" 0)" = FFFFFF ]; }

# A new user, with the school's file: the administrator's folder is the
# default one, /etc/xdg (an empty XDG_CONFIG_DIRS counts as unset).
taskbar_red() { # pixels near pure red in the bottom 30 rows
    convert "$1[1280x30+0+994]" -fuzz 5% -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
shot before
before_red=$(taskbar_red "$out/before.png")
printf '[data]\nlimite=9\nlimiteb=2\nzero=1\n' >"$classroom"
start_app XDG_CONFIG_DIRS=
poll 10 painted || not_ok "the grid is painted"
class=$(xprop -id "$win" WM_CLASS | sed 's/.*= //')
check "the window's class matches StartupWMClass" "WM_CLASS $class" \
    [ "$class" = "\"$(sed -n 's/^StartupWMClass=//p' "$entry")\", \"chiffrelune\"" ]
check "the window carries its icon (_NET_WM_ICON)" "" eval 'xprop -id "$win" _NET_WM_ICON | grep -q "Icon ("'
# IceWM's task bar, along the bottom of the screen, shows a running window's
# icon in its button, scaled: the jester's red cap appears there.
shot taskbar
red=$(taskbar_red "$out/taskbar.png")
check "the task bar shows the game's icon ($red red pixels, $before_red before it started)" \
    "see $out/taskbar.png" [ "$red" -gt "$before_red" ]
panel_shot classroom
stop_app
check "a new user's start writes no file" "" test ! -e "$ini"

# The same values in the user's own file, no administrator's file: the same panel.
printf '[data]\nlimite=9\nlimiteb=2\nzero=1\n' >"$ini"
start_app
poll 10 painted || not_ok "the grid is painted"
panel_shot own
stop_app
rm -f "$ini"
start_app
poll 10 painted || not_ok "the grid is painted"
panel_shot defaults
stop_app
same=$(differing 319 121 0 0 "$out/classroom.png" "$out/own.png")
check "with $classroom, a new user's panel shows 2 and 9 with the avoid option ticked" \
    "$same pixels differ from a panel set so by the user; see $out/classroom.png and $out/own.png" [ "$same" = 0 ]
apart=$(differing 319 121 0 0 "$out/classroom.png" "$out/defaults.png")
check "which is not the panel of the built-in defaults" "see $out/defaults.png" [ "$apart" -gt 0 ]

uninstall
gone() { ! dpkg-query -W -f='${Status}' chiffrelune 2>/dev/null | grep -q 'install ok installed' && [ ! -e "$classroom" ] && [ ! -e /usr/games/chiffrelune ]; }
check "the package and $classroom are removed again" "see $out/apt-purge.log" gone
finish

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers, as the includes show them: each room of the tree includes only
# itself and the rooms listed for it below, so that includes point down. The
# one exception: the Form1 handlers of game/ include window/main_window.h,
# which declares them. The carnet's room is one library on Qt Core and SQL: it
# includes no header of Qt's GUI, widgets or print modules. Lists every
# include that breaks the rule; exits 1 if any.
#
# usage: tests/layers.sh [ROOT]   (the source tree; the tests are not a room)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The rooms each room may include, besides itself.
declare -A below=(
    [common]=""
    [services]="common"
    [window/controls]="common"
    [carnet]="services common"
    [game]="carnet services common"
    [carnet_window]="window/controls carnet services common"
    [window]="window/controls carnet_window game carnet services common"
    [.]="window window/controls carnet_window game carnet services common"
)

room_of() { # the room of a path: its first folder, window/controls apart, . for the top
    case $1 in
    window/controls/*) echo window/controls ;;
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
    esac
}

# The tree's own files: those git knows in a checkout, else all but the build folders.
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' '*.h.in' ':!tests/**'
    else
        find . \( -path ./tests -o -path './build*' -o -path ./.git \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0
    fi
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
qtInclude='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Qt[A-Za-z]*/)?(Q[A-Za-z]*)>'
qtHeaders=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
# The Qt module of a class header, from Qt's installed headers; none when unknown.
qt_module() {
    local module
    [ -n "$qtHeaders" ] || return 0
    for module in QtGui QtWidgets QtPrintSupport; do
        [ -e "$qtHeaders/$module/$1" ] && { echo "$module"; return 0; }
    done
    return 0
}
broken=0 checked=0
while IFS= read -r -d '' file; do
    file=${file#./}
    from=$(room_of "$file")
    if [ -z "${below[$from]+set}" ]; then
        echo "$file: the room $from has no place in the layers"
        broken=$((broken + 1))
        continue
    fi
    while IFS= read -r line; do
        if [ "$from" = carnet ] && [[ $line =~ $qtInclude ]]; then
            module=$(qt_module "${BASH_REMATCH[2]}")
            if [ -n "$module" ]; then
                echo "$file includes <${BASH_REMATCH[2]}> of $module: the carnet's room uses Qt Core and SQL alone"
                broken=$((broken + 1))
            fi
            continue
        fi
        [[ $line =~ $include ]] || continue
        target=${BASH_REMATCH[1]}
        checked=$((checked + 1))
        to=$(room_of "$target")
        [ "$to" = "$from" ] && continue
        [[ " ${below[$from]} " == *" $to "* ]] && continue
        # The handlers are Form1's members: they include the header that declares them.
        [ "$from" = game ] && [ "$target" = window/main_window.h ] && [[ $file == *.cpp ]] && continue
        echo "$file includes $target: $from may include only ${below[$from]:-itself}"
        broken=$((broken + 1))
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(sources)

echo "$checked includes, $broken against the layers"
[ "$broken" = 0 ]

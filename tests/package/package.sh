#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the tree in a throw-away folder, as
# scripts/build-deb.sh does on a machine where no X server starts (its
# end-to-end tests must skip and the build pass), then checks the .deb:
# lintian reports no error and no warning on it and on its debug symbols'
# package, the files it holds pass desktop-file-validate, appstreamcli and
# appstream-util, and `cmake --install` into a DESTDIR gives exactly the
# files the package lists.
#
# usage: package.sh SOURCE_DIR BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need dpkg-deb dpkg-shlibdeps file ar readelf lintian desktop-file-validate appstreamcli appstream-util man
src=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(realpath "$2")/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the build, where Xvfb cannot start --------------------------------------

mkdir -p "$work/no-x"
printf '#!/bin/sh\necho "Xvfb: no display here" >&2\nexit 1\n' >"$work/no-x/Xvfb"
chmod +x "$work/no-x/Xvfb"
if PATH="$work/no-x:$PATH" "$src/scripts/build-deb.sh" "$work/build" >"$work/build.log" 2>&1; then
    ok "scripts/build-deb.sh builds the package and its tests pass, with no X server"
else
    # ctest's summary names the failing tests; what they printed says why.
    not_ok "scripts/build-deb.sh builds the package and its tests pass, with no X server" \
        "$(grep -E -B2 -A8 'FAIL!|^not ok|\*\*\*(Failed|Timeout|Exception)|error:' "$work/build.log" | head -n 120
            tail -n 30 "$work/build.log")"
    finish
fi
skipped=$(grep -cE 'Test +#[0-9]+: e2e_.*Skipped' "$work/build.log" || true)
registered=$(grep -cE 'Test +#[0-9]+: e2e_' "$work/build.log" || true)
all_skipped() { [ "$skipped" -gt 0 ] && [ "$skipped" -eq "$registered" ]; }
check "there, all $registered end-to-end tests skip" "$(grep -E 'e2e_' "$work/build.log")" all_skipped

arch=$(dpkg --print-architecture)
debs=("$work"/build/chiffrelune*.*deb)
names="chiffrelune-dbgsym_${version}_$arch.ddeb chiffrelune_${version}_$arch.deb"
made=$(for file in "${debs[@]}"; do basename "$file"; done | sort | tr '\n' ' ')
check "the game's package and its debug symbols': $names" "made: $made" [ "$made" = "$names " ]
deb=$work/build/chiffrelune_${version}_$arch.deb
ddeb=$work/build/chiffrelune-dbgsym_${version}_$arch.ddeb
[ -f "$deb" ] && [ -f "$ddeb" ] || finish

# --- lintian ------------------------------------------------------------------

status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" "$ddeb" >"$work/lintian.txt" \
    2>"$work/lintian.err" || status=$?
blocking=$(grep -E '^[EW]: ' "$work/lintian.txt" || true)
lintian_clean() { [ "$status" -eq 0 ] && [ -z "$blocking" ]; }
check "lintian, on both: no error, no warning" "exit status $status; $blocking $(cat "$work/lintian.err")" lintian_clean
grep -E '^I: ' "$work/lintian.txt" | sed 's/^/#   info: /' || true

# --- what the package holds ---------------------------------------------------

field() { dpkg-deb -f "$deb" "$1"; }
check "Section games, its executable under /usr/games" "Section: $(field Section)" [ "$(field Section)" = games ]
depends=$(field Depends)
computed() { grep -q 'libqt6widgets6 (>= ' <<<"$depends" && grep -q 'libc6 (>= ' <<<"$depends" &&
    grep -q 'libqt6sql6 (>= ' <<<"$depends" && grep -q 'libqt6sql6-sqlite' <<<"$depends" &&
    grep -q 'fonts-liberation' <<<"$depends" && grep -q 'fonts-dejavu-core' <<<"$depends" &&
    grep -q 'qt6-translations-l10n' <<<"$depends"; }
check "dependencies computed by dpkg-shlibdeps, the faces, the SQLite driver and Qt's translations" \
    "Depends: $depends" computed
check "Version $version" "Version: $(field Version)" [ "$(field Version)" = "$version" ]
check "xdg-utils recommended, for the help's links" "Recommends: $(field Recommends)" [ "$(field Recommends)" = xdg-utils ]
for package in "$deb" "$ddeb"; do
    members=$(ar t "$package" | tr '\n' ' ')
    check "$(basename "$package") holds its files as data.tar.xz" "members: $members" grep -q ' data.tar.xz ' <<<" $members"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
expected=(usr/games/chiffrelune usr/share/applications/org.example.chiffrelune.desktop
    usr/share/metainfo/org.example.chiffrelune.metainfo.xml usr/share/icons/hicolor/scalable/apps/chiffrelune.svg
    usr/share/man/man6/chiffrelune.6.gz usr/share/doc/chiffrelune/copyright usr/share/doc/chiffrelune/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/chiffrelune.png")
done
missing=()
for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || missing+=("$path")
done
check "the package holds the game, desktop entry, metainfo, 9 icons, manual page, copyright and changelog" \
    "missing: ${missing[*]}" [ "${#missing[@]}" -eq 0 ]
entry=$root/usr/share/applications/org.example.chiffrelune.desktop
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")
check "the desktop entry starts /usr/games/chiffrelune" "Exec=$exec_line" [ "$exec_line" = /usr/games/chiffrelune ]
action_line=$(sed -n '/^\[Desktop Action carnet\]/,/^\[/s/^Exec=//p' "$entry")
check "its action opens the carnet: /usr/games/chiffrelune --carnet" "Exec=$action_line" \
    [ "$action_line" = "/usr/games/chiffrelune --carnet" ]
stripped() { [[ $(file -b "$root/usr/games/chiffrelune") == *", stripped"* ]]; }
check "the executable is stripped" "$(file -b "$root/usr/games/chiffrelune")" stripped
build_id=$(LC_ALL=C readelf -n "$root/usr/games/chiffrelune" | sed -n 's/^ *Build ID: //p')
symbols=usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
dpkg-deb -x "$ddeb" "$work/dbgsym"
its_symbols() { [ -n "$build_id" ] && [ -f "$work/dbgsym/$symbols" ] &&
    LC_ALL=C readelf -S "$work/dbgsym/$symbols" | grep -q ' \.debug_info '; }
check "the debug symbols are found by the game's build-id: /$symbols" \
    "$(dpkg-deb -c "$ddeb" | grep debug)" its_symbols
depends=$(dpkg-deb -f "$ddeb" Depends)
check "they depend on this very game: $depends" "" [ "$depends" = "chiffrelune (= $version)" ]

validate "desktop-file-validate accepts the packaged desktop entry" desktop_valid \
    "$root/usr/share/applications/org.example.chiffrelune.desktop"
validate "appstreamcli validate --pedantic accepts the packaged metainfo" appstreamcli_valid \
    "$root/usr/share/metainfo/org.example.chiffrelune.metainfo.xml"
validate "appstream-util validate-relax accepts the packaged metainfo" appstream_util_valid \
    "$root/usr/share/metainfo/org.example.chiffrelune.metainfo.xml"
validate "man and groff have no warning on the packaged chiffrelune(6)" manual_clean \
    "$root/usr/share/man/man6/chiffrelune.6.gz"

# --- the installed tree holds what the package lists -------------------------

DESTDIR=$work/destdir cmake --install "$work/build" >/dev/null
listed=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
installed=$(cd "$work/destdir" && find . ! -type d | sed 's|^\./||' | sort)
check "cmake --install puts in a DESTDIR exactly the $(wc -l <<<"$listed") files the package lists" \
    "$(diff <(echo "$listed") <(echo "$installed") || true)" [ "$listed" = "$installed" ]

finish

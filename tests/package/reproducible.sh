#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The same tree gives the same packages, byte for byte, wherever it lies and
# is built: two copies of the tree, made at different times at different
# paths, each built by scripts/build-deb.sh in a folder of its own (one inside
# its tree, one outside, under another umask), give identical .deb and .ddeb.
#
# usage: reproducible.sh SOURCE_DIR

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
need dpkg-deb dpkg-shlibdeps objcopy readelf tar
src=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy without the builds, its files' times those of the copy.
copy_tree() {
    mkdir -p "$2"
    tar -C "$1" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$2" -xmf -
}

copy_tree "$src" "$work/a/chiffrelune"
sleep 1 # other times in the second copy
copy_tree "$src" "$work/second-place/tree"
built() { # built TREE FOLDER UMASK
    (umask "$3" && DEB_BUILD_OPTIONS=nocheck "$1/scripts/build-deb.sh" "$2") >"$2.log" 2>&1
}
mkdir -p "$work/logs"
for step in "a/chiffrelune build-deb 022" "second-place/tree $work/elsewhere/out 027"; do
    read -r tree folder mask <<<"$step"
    [[ $folder == /* ]] || folder=$work/$tree/$folder
    mkdir -p "$(dirname "$folder")"
    if ! built "$work/$tree" "$folder" "$mask"; then
        not_ok "scripts/build-deb.sh builds $tree in $folder" "$(tail -n 30 "$folder.log")"
        finish
    fi
done
first=$work/a/chiffrelune/build-deb
second=$work/elsewhere/out

for pattern in 'chiffrelune_*.deb' 'chiffrelune-dbgsym_*.ddeb'; do
    one=$(compgen -G "$first/$pattern" || true)
    other=$(compgen -G "$second/$pattern" || true)
    if [ -z "$one" ] || [ -z "$other" ]; then
        not_ok "both builds make $pattern" "first: ${one:-none}; second: ${other:-none}"
        continue
    fi
    # Where they differ: the members of the archive, then the files inside.
    difference() {
        local side
        rm -rf "$work/x"
        for side in one other; do
            mkdir -p "$work/x/$side"
            dpkg-deb -R "${!side}" "$work/x/$side"
        done
        diff -r "$work/x/one" "$work/x/other" 2>&1 | head -n 20
        cmp -l "$one" "$other" | wc -l | sed 's/$/ bytes differ/'
    }
    if cmp -s "$one" "$other"; then
        ok "the same $(basename "$one") from both builds ($(stat -c %s "$one") bytes)"
    else
        not_ok "the same $(basename "$one") from both builds" "$(difference)"
    fi
done
finish

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A teacher reads a child's carnet as another user: the child is `nobody`,
# the teacher `daemon`, each through runuser. In a folder the teacher may
# write and in one it may only read, a closed carnet (as this version leaves
# it, and in WAL as an earlier one did) and one being played: every read
# succeeds, the folder's listing and bytes are those of before, no file of
# the teacher's appears, and the child's next game records every answer.
#
# usage: carnet_two_users.sh PATH/TO/chiffrelune PATH/TO/carnet_writer

set -euo pipefail
app=$(realpath "$1")
writer=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/report.sh"
finish() {
    printf 'two users: %d passed, %d failed\n' "$passed" "$failed"
    exit $((failed > 0))
}
fatal() { not_ok "$@"; finish; }
skip() { printf 'skipped: %s\n' "$1"; exit 77; }

[ "$(id -u)" = 0 ] || skip "runuser needs root, to be the child and the teacher"
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
child=nobody teacher=daemon
id "$child" >/dev/null && id "$teacher" >/dev/null || skip "no users $child and $teacher"

work=$(mktemp -d)
chmod 755 "$work"
# Copies the other users can run wherever the build folder lies (the
# package's is in a folder of root's alone).
cp "$app" "$work/chiffrelune" && cp "$writer" "$work/carnet_writer"
app=$work/chiffrelune writer=$work/carnet_writer
game_pid=''
cleanup() {
    [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
runuser -u "$child" -- test -x "$app" || skip "$child cannot reach $work"
# Neither user has a home; each starts with a clean environment.
as() {
    local user=$1
    shift
    runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
# The folder as a listing of names, owners, modes, sizes and times, then each file's bytes.
snapshot() {
    (cd "$1" && find . -printf '%p %u %m %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
count() { as "$teacher" sqlite3 -readonly "$1" "SELECT count(*) FROM reponse" 2>&1; }
# read_csv FILE: the teacher's CSV of the carnet, its answers counted in $rows; fails as the program does.
read_csv() {
    local csv status=0
    csv=$(as "$teacher" "$app" --carnet "$1" --csv - 2>"$work/read.err") || status=$?
    rows=$(($(printf '%s\n' "$csv" | wc -l) - 1))
    return $status
}

for folder_kind in writable read-only; do
    for left in "this version" "WAL, an earlier version"; do
        name="$folder_kind folder, closed carnet ($left)"
        dir=$work/$folder_kind-${left%% *}
        mkdir "$dir"
        chown "$child" "$dir"
        if [ "$folder_kind" = writable ]; then chmod 777 "$dir"; else chmod 755 "$dir"; fi
        carnet=$dir/carnet.sqlite
        as "$child" "$writer" "$carnet" 20 >/dev/null || fatal "$name: the child's first game is recorded"
        [ "$left" = "this version" ] || as "$child" sqlite3 "$carnet" "PRAGMA journal_mode=WAL" >/dev/null
        before=$(snapshot "$dir")
        reads_ok=0
        for _ in 1 2 3; do
            if read_csv "$carnet" && [ "$rows" = 20 ]; then reads_ok=$((reads_ok + 1)); fi
        done
        check "$name: the teacher reads it, three times" "$reads_ok of 3; $(cat "$work/read.err")" [ "$reads_ok" = 3 ]
        after=$(snapshot "$dir")
        check "$name: the folder's listing and bytes are unchanged" "$(diff <(echo "$before") <(echo "$after"))" \
            [ "$before" = "$after" ]
        status=0
        as "$child" "$writer" "$carnet" 30 >/dev/null 2>"$work/game.err" || status=$?
        check "$name: the child's next game records every answer" \
            "exit $status, $(count "$carnet") answers of 50; $(cat "$work/game.err")" \
            [ "$status $(count "$carnet")" = "0 50" ]
        mode=$(as "$child" sqlite3 "$carnet" "PRAGMA journal_mode")
        check "$name: the game leaves it with a rollback journal" "journal_mode $mode" [ "$mode" = delete ]

        # A game of 80 answers, 40 ms apart, while the teacher reads again and again.
        name="$folder_kind folder, carnet being played ($left first)"
        as "$child" "$writer" "$carnet" 80 40 >"$work/acks" 2>"$work/game.err" &
        game_pid=$!
        reads=0 failures='' foreign=''
        while kill -0 "$game_pid" 2>/dev/null; do
            reads=$((reads + 1))
            if ! read_csv "$carnet" || [ "$rows" -lt 50 ]; then
                failures+="read $reads: $rows answers; $(cat "$work/read.err")"$'\n'
            fi
            foreign+=$(find "$dir" -user "$teacher")
            sleep 0.1
        done
        status=0
        wait "$game_pid" || status=$?
        game_pid=''
        check "$name: every one of the teacher's $reads reads succeeds" "$failures" [ -z "$failures" -a "$reads" -gt 3 ]
        check "$name: no file of the teacher's appears" "$foreign" [ -z "$foreign" ]
        check "$name: the game records every answer" \
            "exit $status, $(count "$carnet") answers of 130; $(cat "$work/game.err")" \
            [ "$status $(count "$carnet")" = "0 130" ]
        before=$(snapshot "$dir")
        read_csv "$carnet" || true
        check "$name: afterwards the teacher reads all of it" "$rows answers" [ "$rows" = 130 ]
        check "$name: and changes nothing" "$(diff <(echo "$before") <(snapshot "$dir"))" \
            [ "$before" = "$(snapshot "$dir")" ]
    done
done
finish

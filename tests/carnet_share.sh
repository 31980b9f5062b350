#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A school's share: one folder mounted twice over sshfs, from an sshd of the
# test's own on 127.0.0.1, as a child's machine and the teacher's would each
# mount it. A child's games write through one mount while the teacher's class
# read runs through the other, again and again: no read fails, every answer
# is there at the end, and SQLite finds the file sound.
#
# usage: carnet_share.sh PATH/TO/chiffrelune PATH/TO/carnet_writer [GAMES]

set -euo pipefail
app=$(realpath "$1")
writer=$(realpath "$2")
games=${3:-6}
answers=40 pause_ms=40
source "$(dirname "${BASH_SOURCE[0]}")/report.sh"
finish() {
    printf 'share: %d passed, %d failed\n' "$passed" "$failed"
    exit $((failed > 0))
}
skip() { printf 'skipped: %s\n' "$1"; exit 77; }

for tool in sshd ssh-keygen sshfs fusermount3 sqlite3; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || skip "$tool is not installed"
done
[ -c /dev/fuse ] || skip "no /dev/fuse here"
sshd=$(command -v sshd || echo /usr/sbin/sshd)

work=$(mktemp -d)
chmod 755 "$work"
sshd_pid='' game_pid=''
mounts=()
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    local mount
    for mount in "${mounts[@]}"; do fusermount3 -u -z "$mount" 2>/dev/null || true; done
    if [ -n "$sshd_pid" ]; then
        kill "$sshd_pid" 2>/dev/null || true
        wait "$sshd_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The server: its own host key, configuration and port, this user's key alone.
mkdir -m 700 "$work/ssh"
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/host" </dev/null
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/client" </dev/null
cp "$work/ssh/client.pub" "$work/ssh/authorized_keys"
# sshd's privilege separation wants its folder, which its package makes at boot.
[ "$(id -u)" != 0 ] || mkdir -p /run/sshd
port=$((20000 + RANDOM % 20000))
cat >"$work/ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $work/ssh/host
AuthorizedKeysFile $work/ssh/authorized_keys
PidFile $work/ssh/sshd.pid
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
"$sshd" -D -e -f "$work/ssh/sshd_config" 2>"$work/sshd.log" &
sshd_pid=$!
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
for _ in $(seq 50); do listening && break; sleep 0.1; done
listening || skip "sshd does not start here: $(tail -3 "$work/sshd.log")"

shared=$work/server/classe
mkdir -p "$shared/eleve"
mount_share() { # mount_share FOLDER: the class folder mounted there
    mkdir "$1"
    if ! sshfs -p "$port" -o "IdentityFile=$work/ssh/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
        -o BatchMode=yes,LogLevel=ERROR "$(id -un)@127.0.0.1:$shared" "$1" 2>"$work/sshfs.log"; then
        grep -qiE 'fuse|permission|operation not permitted' "$work/sshfs.log" &&
            skip "FUSE cannot mount here: $(cat "$work/sshfs.log")"
        fatal "sshfs mounts the share" "$(cat "$work/sshfs.log")"
    fi
    mounts+=("$1")
}
fatal() { not_ok "$@"; finish; }
mount_share "$work/child"
mount_share "$work/teacher"
type=$(stat -f -c %T "$work/teacher")
check "both mounts are FUSE" "stat -f says $type" [ "$type" = fuseblk -o "$type" = fuse ]

# The teacher's class read, every 0.2 s (five times as often as a teacher's window would), until told to stop.
reads=0 failures='' last=0
read_class() {
    local csv status=0 rows
    csv=$(env -u DISPLAY -u WAYLAND_DISPLAY "$app" --carnet "$work/teacher" --csv - 2>"$work/read.err") || status=$?
    rows=$(($(printf '%s\n' "$csv" | wc -l) - 1))
    reads=$((reads + 1))
    # An answer once seen is never unseen.
    if [ "$status" != 0 ] || [ "$rows" -lt "$last" ]; then
        failures+="read $reads: exit $status, $rows answers after $last; $(head -c 600 "$work/read.err")"$'\n'
    fi
    [ "$rows" -lt "$last" ] || last=$rows
}

started=$SECONDS
for game in $(seq "$games"); do
    "$writer" "$work/child/eleve/carnet.sqlite" "$answers" "$pause_ms" >/dev/null 2>>"$work/games.err" &
    game_pid=$!
    while kill -0 "$game_pid" 2>/dev/null; do
        read_class
        sleep 0.2
    done
    status=0
    wait "$game_pid" || status=$?
    game_pid=''
    [ "$status" = 0 ] || failures+="game $game: exit $status; $(cat "$work/games.err")"$'\n'
    # Right after the game quits: where the earlier versions failed.
    read_class
done
total=$((games * answers))
check "$games games through one mount, $reads class reads through the other: none fails ($((SECONDS - started)) s)" \
    "$failures" [ -z "$failures" ]
check "the games said nothing" "$(cat "$work/games.err")" [ ! -s "$work/games.err" ]
read_class
check "the last class read has every answer" "$last of $total" [ "$last" = "$total" ]
counted=$(sqlite3 -readonly "$shared/eleve/carnet.sqlite" "SELECT count(*), count(DISTINCT partie) FROM reponse" 2>&1)
check "the file holds every answer, each game its own" "$counted" [ "$counted" = "$total|$games" ]
integrity=$(sqlite3 -readonly "$shared/eleve/carnet.sqlite" "PRAGMA integrity_check" 2>&1)
check "PRAGMA integrity_check: ok" "$integrity" [ "$integrity" = ok ]
left=$(cd "$shared/eleve" && find . -printf '%p %s\n' | sort | tr '\n' ' ')
check "nothing but the carnet and its empty journal is left in the folder" "$left" \
    [ "$left" = ". 4096 ./carnet.sqlite $(stat -c %s "$shared/eleve/carnet.sqlite") ./carnet.sqlite-journal 0 " ]
finish

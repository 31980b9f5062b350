#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The carnet window's time to a shown grid and its peak memory: one carnet of
# 100 000 answers, a class of 30 carnets of 5 000 and a school of 300, each
# opened RUNS times (5 unless told) on a private Xvfb (offscreen where none
# starts), from the start of the process to the grid's first paint; then the
# school's class PDF (301 pages and more: the class table goes on over a few),
# from the start of the process to the file written; then `--csv` of the one
# carnet against `sqlite3 -csv`'s dump of the same rows, from the start of
# each process to its end. Prints every run and the medians.
# One child's time is also given against two floors: an empty Qt window shown
# after SQLite's own stepping through the same file's answers, in one process;
# and the sum of an empty Qt window's process and the sqlite3 shell's dump of
# those answers (where sqlite3 is installed), each timed alone.
#
# usage: scripts/bench-carnet.sh [RUNS]   (after a build in build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$root/build/tests/bench_carnet_window
runs=${1:-5}
work=$(mktemp -d)
xvfb=''
trap '[ -z "$xvfb" ] || kill "$xvfb"; rm -rf "$work"' EXIT

"$bench" make "$work"
"$bench" school "$work"
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi
echo "platform: $QT_QPA_PLATFORM"
# The floor for one child's window: Qt's empty window and SQLite's own scan of the same file.
for _ in $(seq "$runs"); do "$bench" reference "$work/one.sqlite" 2>/dev/null; done | tee "$work/runs"
floor=$(sed -n 's/.*shown after \([0-9]*\) ms.*/\1/p' "$work/runs" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "reference: median $floor ms to an empty window after SQLite's scan"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
shell=''
if command -v sqlite3 >/dev/null; then
    empty=$(for _ in $(seq "$runs"); do "$bench" empty 2>/dev/null; done | sed -n 's/.*shown after \([0-9]*\) ms.*/\1/p' | median)
    dump=$(for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        sqlite3 "$work/one.sqlite" 'SELECT * FROM reponse' >/dev/null
        echo $((($(date +%s%N) - start) / 1000000))
    done | median)
    shell=$((empty + dump))
    echo "reference: median $empty ms to an empty window, $dump ms for sqlite3's dump: $shell ms"
fi
for target in "$work/one.sqlite" "$work/classe" "$work/ecole"; do
    for _ in $(seq "$runs"); do "$bench" show "$target" 2>/dev/null; done | tee "$work/runs"
    sed -n 's/.*shown after \([0-9]*\) ms.*/\1/p' "$work/runs" | sort -n | awk -v t="$(basename "$target")" \
        '{ v[NR] = $1 } END { printf "%s: median %d ms to the grid shown\n", t, v[int((NR + 1) / 2)] }'
done | tee "$work/medians"
one=$(sed -n 's/^one.sqlite: median \([0-9]*\) ms.*/\1/p' "$work/medians")
awk -v one="$one" -v floor="$floor" 'BEGIN { printf "one child: %.2f x the scan and the window in one process\n", one / floor }'
[ -z "$shell" ] || awk -v one="$one" -v shell="$shell" 'BEGIN { printf "one child: %.2f x the empty window and sqlite3 timed apart\n", one / shell }'
for _ in $(seq "$runs"); do "$bench" pdf "$work/ecole.pdf" "$work/ecole" 2>/dev/null; done | tee "$work/runs"
sed -n 's/.*PDF written after \([0-9]*\) ms.*/\1/p' "$work/runs" | sort -n |
    awk -v p="$(pdfinfo "$work/ecole.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')" \
        '{ v[NR] = $1 } END { printf "ecole: median %d ms to its class PDF of %s pages\n", v[int((NR + 1) / 2)], p }'

# The CSV: each run's milliseconds, start to end, as median of `runs`.
median_ms() {
    for _ in $(seq "$runs"); do
        local start=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        echo $(((${EPOCHREALTIME/[.,]/} - ${start/[.,]/}) / 1000))
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
if command -v sqlite3 >/dev/null; then
    own=$(median_ms env -u DISPLAY "$root/build/chiffrelune" --carnet "$work/one.sqlite" --csv -)
    dump=$(median_ms sqlite3 -csv "$work/one.sqlite" \
        'SELECT date, partie, premier, second, reponse, juste, duree_ms, vitesse FROM reponse ORDER BY id')
    awk -v o="$own" -v d="$dump" 'BEGIN { printf "one.sqlite: --csv median %d ms, sqlite3 -csv %d ms: %.2fx\n", o, d, o / d }'
fi

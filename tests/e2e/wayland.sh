#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# In a Wayland session without XWayland the game starts on Qt's Wayland
# platform, says once that it cannot stay above the others, and runs on.
#
# usage: wayland.sh PATH/TO/chiffrelune BUILD_DIR

set -euo pipefail
app=$(realpath "$1")
out=$(realpath -m "$2")/e2e-wayland
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
chmod 700 "$work"
weston_pid='' app_pid=''
cleanup() {
    local pid
    for pid in "$app_pid" "$weston_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"
skip() { printf 'skipped: %s\n' "$1"; exit 77; }
command -v weston >/dev/null || skip "weston is not installed"
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || skip "Qt's Wayland platform is not installed"

unset DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work
# Headless, and no --xwayland: a session where X programs cannot run.
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 >"$out/weston.log" 2>&1 &
weston_pid=$!
socket_up() { [ -S "$work/wayland-test" ]; }
tries=0
until socket_up; do
    kill -0 "$weston_pid" 2>/dev/null || skip "weston does not start here (see $out/weston.log)"
    [ $((tries += 1)) -le 100 ] || skip "weston opens no socket (see $out/weston.log)"
    sleep 0.1
done
ok "weston runs headless without XWayland"

mkdir -p "$work/config" "$work/xdg"
WAYLAND_DISPLAY=wayland-test XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg" \
    "$app" >"$out/app.log" 2>&1 &
app_pid=$!
sleep 3
check "the game is still running after 3 s" "$(cat "$out/app.log")" kill -0 "$app_pid"
warning='sur ce bureau (Wayland), la fenêtre ne peut pas rester au-dessus des autres fenêtres'
check "it says once that it cannot stay above the others" "$(cat "$out/app.log")" \
    eval '[ "$(grep -c "$warning" "$out/app.log")" = 1 ]'
check "and nothing else on standard error" "$(cat "$out/app.log")" \
    eval '[ "$(grep -vc "$warning" "$out/app.log")" = 0 ]'

printf 'e2e: %d passed, %d failed\n' "$passed" "$failed"
exit $((failed > 0))

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the game against a reference program that paints the same texts
# in one widget: time from launch to the first painted frame, CPU time until
# then and peak memory, side by side in one run, on a private Xvfb with IceWM
# and a private D-Bus session bus (as a desktop has one: without it every
# launch would start a bus of its own first).
#
# usage: scripts/bench-startup.sh [RUNS]   (after a build in build/)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-21}
source "$root/tests/e2e/lib.sh" "$root/build/chiffrelune" "$root/build" bench-startup
for tool in "$root/build/tests/bench_startup" "$root/build/tests/startup_reference"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (bench_startup needs libxcb-damage0-dev)"; exit 1; }
done
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
start_desktop icewm
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
bus_pid=$(sed -n 2p <<<"$bus")
extra_pids+=("$bus_pid")
env DBUS_SESSION_BUS_ADDRESS="$(head -n1 <<<"$bus")" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work/runtime" \
    "$root/build/tests/bench_startup" "$runs" "$app" "$root/build/tests/startup_reference"

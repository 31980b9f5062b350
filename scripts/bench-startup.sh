#!/usr/bin/env bash
# Start-up of the game against a reference program that paints the same texts
# in one widget: time from launch to the first painted frame and peak memory,
# side by side in one run, on a private Xvfb with IceWM.
#
# usage: scripts/bench-startup.sh [RUNS]   (after a build in build/)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
source "$root/tests/e2e/lib.sh" "$root/build/chiffrelune" "$root/build" bench-startup
for tool in "$root/build/tests/bench_startup" "$root/build/tests/startup_reference"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (bench_startup needs libxcb-damage0-dev)"; exit 1; }
done
start_desktop icewm
mkdir -p "$work/bin"
env XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work/runtime" \
    "$root/build/tests/bench_startup" "$runs" "$app" "$root/build/tests/startup_reference"

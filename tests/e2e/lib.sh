# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the end-to-end scripts: a private Xvfb and window manager, the
# program started on them, and helpers that read windows and pixels from the
# X server.
#
# usage in a script:  source lib.sh PATH/TO/chiffrelune BUILD_DIR NAME
# then start_desktop WM and start_app. When no X server or
# window manager can be started here, the script exits with 77, which ctest
# reports as skipped.

set -euo pipefail

app=$(realpath "$1")
out=$(realpath -m "$2")/e2e-$3
# The desktop's link handler is found on the PATH; no browser may stand before it.
unset QT_QPA_PLATFORM BROWSER DEFAULT_BROWSER WAYLAND_DISPLAY

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid='' wm_pid='' app_pid='' control_pid='' bus_pid=''
extra_pids=()

cleanup() {
    local pid
    # One at a time, so that no client outlives the server.
    for pid in "${extra_pids[@]}" "$control_pid" "$app_pid" "$wm_pid" "$xvfb_pid" "$bus_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        # fluxbox was seen to hang on SIGTERM.
        local tries=0
        while kill -0 "$pid" 2>/dev/null && [ $((tries += 1)) -le 30 ]; do sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"
started=$EPOCHREALTIME
finish() {
    printf 'e2e: %d passed, %d failed (%s s)\n' "$passed" "$failed" "$(elapsed "$started")"
    exit $((failed > 0))
}
fatal() { not_ok "$@"; finish; }
skip() { printf 'skipped: %s\n' "$1"; exit 77; }

micros() { echo "${EPOCHREALTIME/[.,]/}"; }
elapsed_ms() { echo $((($(micros) - ${1/[.,]/}) / 1000)); } # since an $EPOCHREALTIME value
elapsed() { # the same in seconds, one decimal
    local ms
    ms=$(elapsed_ms "$1")
    printf '%d.%d' $((ms / 1000)) $((ms % 1000 / 100))
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds.
poll() {
    local deadline=$(($(micros) + $1 * 1000000))
    shift
    until "$@"; do
        [ "$(micros)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# --- X server, window manager -------------------------------------------

# The window managers start_desktop knows.
desktops=(openbox icewm fluxbox xfwm4 kwin_x11 mutter metacity marco muffin)

# start_desktop WM [WIDTHxHEIGHT]: Xvfb on the first free display (1280x1024
# unless told), then WM (one of $desktops) with a private configuration, and
# for those that want one a private session bus and settings in memory. Sets
# DISPLAY and wm_name.
start_desktop() {
    local wm=$1 screen=${2:-1280x1024} tool
    for tool in Xvfb xauth "$wm" xprop xdotool xwininfo import convert; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    export XAUTHORITY=$work/xauthority
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # The server loads every cookie of the file, whatever display it names.
    : >"$XAUTHORITY"
    xauth -f "$XAUTHORITY" add :0 . "$cookie"
    # -displayfd lets the server take the first free display, without a race.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "${screen}x24" \
        3>"$work/display" >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display_known() { grep -q '^[0-9]' "$work/display"; }
    poll 10 display_known || skip "Xvfb does not start here (see $out/xvfb.log)"
    export DISPLAY=:$(head -n1 "$work/display")
    xauth -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
    ok "Xvfb runs on $DISPLAY"

    mkdir -p "$work/wm" "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    wm_name=''
    wm_ready() {
        local id
        id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || return 1
        wm_name=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p')
        [ -n "$wm_name" ]
    }
    # A second try: on a loaded machine a window manager was seen to die
    # silently at start-up.
    local wm_env=(XDG_CONFIG_HOME="$work/wm" HOME="$work/wm" GSETTINGS_BACKEND=memory)
    case $wm in
    icewm | openbox | fluxbox) ;;
    xfwm4 | kwin_x11 | mutter | metacity | marco | muffin)
        command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
        local bus
        bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
        bus_pid=${bus##* }
        wm_env+=(DBUS_SESSION_BUS_ADDRESS="${bus% *}")
        ;;
    *) fatal "unknown window manager $wm" ;;
    esac
    local try
    for try in 1 2; do
        case $wm in
        icewm) env "${wm_env[@]}" ICEWM_PRIVCFG="$work/wm" icewm >"$out/wm.log" 2>&1 & ;;
        mutter) env "${wm_env[@]}" mutter --x11 >"$out/wm.log" 2>&1 & ;;
        *) env "${wm_env[@]}" "$wm" >"$out/wm.log" 2>&1 & ;;
        esac
        wm_pid=$!
        poll 10 wm_ready && break
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=''
        [ "$try" = 1 ] || skip "the window manager $wm does not start here (see $out/wm.log)"
    done
    ok "window manager runs: $wm_name"
    xdotool mousemove 0 0
}

# --- the accessibility bus -------------------------------------------------

py=/usr/bin/python3
# need_accessibility_tools: skips unless the buses and pyatspi are installed.
need_accessibility_tools() {
    local tool
    for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher "$py"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    "$py" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
}

# start_accessibility_bus: a session bus and an accessibility bus of our own,
# for the programs started afterwards; skips where they do not start.
start_accessibility_bus() {
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session-bus
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$out/dbus.log" 2>&1 &
    extra_pids+=($!)
    bus_up() { [ -S "$work/session-bus" ]; }
    poll 5 bus_up || skip "no session bus starts here (see $out/dbus.log)"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi.log" 2>&1 &
    local launcher=$! pid
    extra_pids+=("$launcher")
    a11y_bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
    poll 5 a11y_bus_up || skip "no accessibility bus starts here (see $out/at-spi.log)"
    # The launcher's own bus and registry end with it, and by their ids here.
    for pid in $(pgrep -P "$launcher"); do extra_pids=("$pid" "${extra_pids[@]}"); done
    ok "accessibility bus runs"
}

e2e_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# atspi COMMAND...: atspi.py on the program started last.
atspi() { "$py" "$e2e_dir/atspi.py" "$app_pid" "$@"; }
# registered: whether the program started last is on the accessibility bus.
registered() { [ -n "$(atspi window 2>/dev/null)" ]; }

# --- helpers on windows and pixels -----------------------------------------

visible_window() { # visible_window NAME_REGEX [PID]: prints the first match
    xdotool search --all --onlyvisible ${2:+--pid "$2"} --name "$1" 2>/dev/null | head -n1
}
managed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [0-9]'; }
# geometry ID: sets gx gy gw gh (client area on screen) and the frame extents
# fl fr ft fb.
geometry() {
    local info extents
    info=$(xwininfo -id "$1")
    gx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    gy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    gw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    gh=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r fl fr ft fb <<<"$extents"
}
# Barely compressed: the compression of a composited screen took over a second.
shot() { import -window root -quality 1 "$out/$1.png"; }
# hex FILE X Y: the pixel at screen X,Y as RRGGBB.
hex() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
# colours FILE W H X Y: how many different colours a screen rectangle holds.
colours() { convert "$1[$2x$3+$4+$5]" -format '%k' info:; }
# differing W H X Y FILE1 FILE2: pixels that differ in a screen rectangle.
differing() {
    compare -metric AE "$5[$1x$2+$3+$4]" "$6[$1x$2+$3+$4]" null: 2>&1 || true
}
# count_colour FILE W H X Y RRGGBB: pixels of exactly that colour.
count_colour() {
    convert "$1[$2x$3+$4+$5]" -fill black +opaque "#$6" -fill white -opaque "#$6" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# --- the program ----------------------------------------------------------

config=$work/config
ini=$config/$(basename "$app").ini
opened=$work/opened

# start_app [ENV=VALUE...]: starts the program with private configuration
# folders (the user's, and an empty one for the administrator's, so that no
# /etc/xdg/chiffrelune.ini counts) and a stand-in xdg-open that records what
# it is asked to open; waits until its window is mapped and managed. Sets
# app_pid, win and the geometry.
start_app() {
    launch_app "$@"
    win=''
    app_mapped() { win=$(visible_window '^Chiffrelune' "$app_pid") && [ -n "$win" ] && managed "$win"; }
    poll 10 app_mapped || fatal "the window maps" "see $out/app.log"
    geometry "$win"
    ok "window \"$(xdotool getwindowname "$win")\" mapped after $(elapsed "$launched") s at $gx,$gy"
}
# launch_app [ENV=VALUE...] [-- ARGS...]: the same, without waiting for a window;
# ARGS go to the program.
launch_app() {
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
    [ "${1:-}" = -- ] && shift
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$opened" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    mkdir -p "$work/xdg"
    env PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$config" XDG_CONFIG_DIRS="$work/xdg" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" "${vars[@]}" \
        "$app" "$@" >"$out/app.log" 2>&1 &
    app_pid=$!
    launched=$EPOCHREALTIME
}

# Client-area coordinates to screen coordinates.
sx() { echo $((gx + $1)); }
sy() { echo $((gy + $1)); }
# A cell's top-left corner in the client area, and a point inside it that is
# off the border and off the digits.
cell_x() { echo $((357 + (50 + 695 * ($1 % 10)) / 15)); }
cell_y() { echo $((36 + (30 + 455 * ($1 / 10)) / 15)); }
cell_hex() { hex "$1" "$(sx $(($(cell_x "$2") + 3)))" "$(sy $(($(cell_y "$2") + 3)))"; }
point_at_cell() { xdotool mousemove "$(sx $(($(cell_x "$1") + 21)))" "$(sy $(($(cell_y "$1") + 13)))"; }
click_at() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; }
click_cell() { click_at $(($(cell_x "$1") + 21)) $(($(cell_y "$1") + 13)); }
state() { xprop -id "$win" _NET_WM_STATE; }
is_above() { state | grep -q '_NET_WM_STATE_ABOVE'; }
not_above() { ! is_above; }
alive() { kill -0 "$app_pid" 2>/dev/null; }
# The configuration panel covers the question boxes until it is hidden.
question_shown() { shot question && [ "$(hex "$out/question.png" "$(sx 40)" "$(sy 60)")" = FFFFFF ]; }
type_into() { # type_into X Y TEXT: replaces a box's text
    click_at "$1" "$2"
    xdotool key ctrl+a
    xdotool type -- "$3"
}

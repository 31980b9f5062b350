#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca says of a game, from speech-dispatcher's own log: the program on
# a private Xvfb with Orca in French and speech-dispatcher writing what it is
# asked to say (espeak-ng's module, no sound card needed), keys sent with
# xdotool on AZERTY. Prints each spoken line with its time after the key
# that caused it: a wrong answer, a time-out, a win and a new game. By hand,
# not a test: Orca's wording changes from one version to the next.
#
# usage: scripts/orca-transcript.sh [BUILD_DIR]

build=${1:-build}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh" "$build/chiffrelune" "$build" orca
for tool in orca speech-dispatcher; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
need_accessibility_tools
start_desktop icewm
start_accessibility_bus

# speech-dispatcher of our own, logging each message it is given.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$work/speechd/modules" "$out/speechd"
cp -r /etc/speech-dispatcher/modules/. "$work/speechd/modules/"
cat >"$work/speechd/speechd.conf" <<CONF
LogLevel 5
LogDir "$out/speechd"
DefaultModule espeak-ng
DefaultLanguage "fr"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock
speech-dispatcher -s -t 0 -C "$work/speechd" -L "$out/speechd" -S "$work/speechd.sock" >"$out/speechd.out" 2>&1 &
extra_pids+=($!)
speechd_up() { [ -S "$work/speechd.sock" ]; }
poll 5 speechd_up || skip "speech-dispatcher does not start here (see $out/speechd.out)"

# Orca in French, with nothing of the user's own settings.
mkdir -p "$work/orca-home/.local/share/orca"
HOME=$work/orca-home XDG_DATA_HOME=$work/orca-home/.local/share XDG_CONFIG_HOME=$work/orca-home/.config \
    GSETTINGS_BACKEND=memory LANG=fr_FR.UTF-8 LANGUAGE=fr \
    orca --replace --debug-file="$out/orca-debug.txt" >"$out/orca.log" 2>&1 &
extra_pids=($! "${extra_pids[@]}")
sleep 3

start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 3
setxkbmap -display "$DISPLAY" fr

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../tests/e2e
atspi() { "$py" "$here/atspi.py" "$app_pid" "$@"; }
registered() { [ -n "$(atspi window 2>/dev/null)" ]; }
poll 10 registered || fatal "the program is on the accessibility bus" "see $out/app.log"
question() { atspi window | cut -d'|' -f2; }
product_of() { local a b; read -r a _ b <<<"$1"; echo $((a * b)); }
azerty=(agrave ampersand eacute quotedbl apostrophe parenleft minus egrave underscore ccedilla)
keys_of() { local d keys=(); for d in $(sed 's/./& /g' <<<"$1"); do keys+=("${azerty[$d]}"); done; echo "${keys[@]}"; }
: >"$out/keys.txt"
press() { # press LABEL KEYS...: the keys, their time noted
    local label=$1
    shift
    echo "$EPOCHREALTIME $label" >>"$out/keys.txt"
    xdotool key "$@"
}

sleep 2
press "Espace sur « Commencer »" space
sleep 2
q=$(question)
# shellcheck disable=SC2046
xdotool key $(keys_of $((($(product_of "$q") + 1) % 110)))
sleep 1.5
press "Entrée, réponse fausse à $q" Return
sleep 5
echo "$EPOCHREALTIME (aucune touche : le temps court pour $(question))" >>"$out/keys.txt"
sleep 25 # the time bar runs full in about 17 s at "Lent"
for i in $(seq 1 10); do
    q=$(question)
    # shellcheck disable=SC2046
    xdotool key $(keys_of "$(product_of "$q")")
    sleep 1.2
    press "Entrée, bonne réponse $i à $q" Return
    sleep 2.5
done
sleep 3
press "Entrée sur l'image" Return
sleep 2
press "Entrée sur « Recommencer »" Return
sleep 4
kill "${extra_pids[0]}" 2>/dev/null || true
sleep 1

# Each message speech-dispatcher was given, with its time after the key before it.
"$py" - "$out/speechd/speech-dispatcher.log" "$out/keys.txt" >"$out/transcript.txt" <<'PY'
import datetime, re, sys
log, keys = sys.argv[1], sys.argv[2]
pressed = []
for line in open(keys, encoding='utf-8'):
    at, label = line.rstrip('\n').split(' ', 1)
    pressed.append((float(at), label))
said = re.compile(r'^\[(\w+ \w+ +\d+ [\d:]+ \d+) : (\d+)\] speechd: +New buf is now: \|(.*)\|$')
last = previous = None
for line in open(log, encoding='utf-8', errors='replace'):
    m = said.match(line.rstrip('\n'))
    if not m:
        continue
    at = datetime.datetime.strptime(m.group(1), '%a %b %d %H:%M:%S %Y').timestamp() + int(m.group(2)) / 1e6
    # The log takes its second and its microseconds in two readings: across
    # a second's end it can write the new microseconds with the old second.
    if previous is not None and at < previous - 0.5:
        at += 1
    previous = at
    text = re.sub(r'<[^>]+>', '', m.group(3)).strip()
    before = [k for k in pressed if k[0] <= at]
    if before and before[-1] != last:
        last = before[-1]
        print(f'--- {last[1]}')
    print(f'{at - last[0]:+7.3f} s  {text}' if last else f'{"":>9}  {text}')
PY
ok "what Orca said, with the keys: $out/transcript.txt"
finish

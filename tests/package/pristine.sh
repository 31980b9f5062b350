#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's package command on a pristine Debian 12, as a new user would
# type it: a fresh minbase root made by debootstrap, where only sudo is added
# and an ordinary user who may use it; the tree is copied into the user's
# home, and there
#
#     ./scripts/build-deb.sh && sudo apt install ./build-deb/chiffrelune_*.deb
#
# runs as written, answering yes to apt's question. Then the installed game
# answers --version, and says in one line that it has no display. Run by
# hand, as root, on a machine that reaches a Debian mirror; about ten
# minutes, most of it downloads. The log is kept in OUT_DIR.
#
# usage: pristine.sh SOURCE_DIR OUT_DIR [--keep]   (MIRROR=URL to choose the mirror)

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"
finish() {
    printf 'pristine: %d passed, %d failed (%d s)\n' "$passed" "$failed" "$SECONDS"
    exit $((failed > 0))
}
[ "$(id -u)" -eq 0 ] || { echo "pristine.sh runs as root (debootstrap, chroot)" >&2; exit 2; }
for tool in debootstrap unshare chroot; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
src=$(realpath "$1")
out=$(realpath -m "$2")
keep=${3:-}
mkdir -p "$out"
root=$(mktemp -d /var/tmp/pristine.XXXXXX)
chmod 0755 "$root" # the root folder of the system inside
[ "$keep" = --keep ] || trap 'rm -rf --one-file-system "$root"' EXIT
user=eleve
home=/home/$user

timed() { # timed NAME COMMAND...: runs it, its output in OUT_DIR/NAME.log, and says how long it took
    local name=$1 start=$SECONDS status=0
    shift
    "$@" >"$out/$name.log" 2>&1 || status=$?
    printf '# %s: %d s\n' "$name" $((SECONDS - start))
    return "$status"
}
# inside USER COMMAND: a login shell in the root, with /proc, /sys and /dev
# mounted in a namespace of its own, so that they go with it.
inside() {
    unshare --mount --propagation private --fork bash -c '
        root=$1 who=$2 command=$3
        mount -t proc proc "$root/proc"
        mount -t sysfs sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/tmp"
        exec chroot "$root" /usr/bin/env -i TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
            su -l "$who" -c "$command"' inside "$root" "$1" "$2"
}

if timed debootstrap debootstrap --variant=minbase bookworm "$root" "${MIRROR:-http://deb.debian.org/debian}"; then
    ok "debootstrap makes a minbase Debian 12 root"
else
    not_ok "debootstrap makes a minbase Debian 12 root" "$(tail -n 20 "$out/debootstrap.log")"
    finish
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
add_user() {
    inside root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo &&
        useradd -m -s /bin/bash $user && echo '$user ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$user &&
        chmod 0440 /etc/sudoers.d/$user"
}
if timed user add_user; then
    ok "an ordinary user, $user, with sudo and nothing else"
else
    not_ok "an ordinary user, $user, with sudo and nothing else" "$(tail -n 20 "$out/user.log")"
    finish
fi

# The tree as a checkout has it: its files, no build folder.
mkdir -p "$root$home/chiffrelune"
tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root$home/chiffrelune" -xf -
chroot "$root" chown -R "$user:$user" "$home/chiffrelune"

command='cd ~/chiffrelune && ./scripts/build-deb.sh && sudo apt install ./build-deb/chiffrelune_*.deb'
readme() { inside "$user" "yes | ( $command )"; }
if timed package readme; then
    ok "the README's command passes: $command"
else
    not_ok "the README's command passes: $command" "$(grep -E 'tests failed|\*\*\*Failed|Error|error:' "$out/package.log" | head -n 20)" \
        "$(tail -n 30 "$out/package.log")"
fi
grep -E '^[0-9]+% tests passed|tests failed' "$out/package.log" | sed 's/^/# /' || true
grep -E 'Skipped|Not Run' "$out/package.log" | sed 's/^/#   /' || true
for deb in "$root$home"/chiffrelune/build-deb/chiffrelune*.*deb; do
    [ -e "$deb" ] && printf '# %s: %d bytes\n' "$(basename "$deb")" "$(stat -c %s "$deb")"
done

installed() { inside "$user" "dpkg-query -W -f='\${Status} \${Version}' chiffrelune" | grep -q '^install ok installed '; }
check "the package is installed" "$(tail -n 5 "$out/package.log")" installed
recommended() { inside "$user" "dpkg-query -W -f='\${Status}' xdg-utils" | grep -q '^install ok installed'; }
check "apt brought xdg-utils along, as recommended" "" recommended
version=$(inside "$user" "/usr/games/chiffrelune --version" 2>&1 | head -n 1 || true)
check "the installed game answers --version: $version" "$version" grep -q '^Chiffrelune [0-9.]* ([0-9-]*)$' <<<"$version"
status=0
no_display=$(inside "$user" "/usr/games/chiffrelune" 2>&1) || status=$?
one_line() { [ "$status" -eq 1 ] && [ "$(wc -l <<<"$no_display")" -eq 1 ]; }
check "without a display it says so in one line, status 1" "status $status: $no_display" one_line
[ "$keep" = --keep ] && echo "# the root is kept in $root"
finish

# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by run.sh and test.sh: installs the Debian packages that are
# missing, and only those, then configures and builds in a folder.

set -euo pipefail

# qt6-wayland: the game starts in a Wayland session without XWayland too.
BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libqt6svg6 qt6-wayland libxcb1-dev fonts-liberation fonts-dejavu-core libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n)
TEST_PACKAGES=(xvfb xauth icewm openbox wmctrl x11-utils x11-xkb-utils xdotool imagemagick tesseract-ocr librsvg2-bin qt6-gtk-platformtheme libxcb-damage0-dev python3 icoutils dbus at-spi2-core python3-pyatspi procps sqlite3 poppler-utils clang-format openssh-server sshfs
    fluxbox xfwm4 kwin-x11 mutter metacity marco muffin cinnamon-settings-daemon mate-settings-daemon-common xterm weston)
# The Debian package: cpack's dpkg-shlibdeps (dpkg-dev) and file, then the
# checks of the package and its metadata (lintian also brings man-db).
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream appstream-util)

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
}

# build_in FOLDER [cmake options...]
build_in() {
    local folder=$1
    shift
    cmake -S "$ROOT" -B "$ROOT/$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$ROOT/$folder"
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

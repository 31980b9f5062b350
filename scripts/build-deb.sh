#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package on Debian 12: installs what the build needs,
# configures with /usr as prefix and Debian's compiler and linker flags,
# builds, runs the tests (not with DEB_BUILD_OPTIONS=nocheck; the end-to-end
# ones skip where no X server starts), and makes chiffrelune_VERSION_ARCH.deb
# with cpack in the build folder.
#
# usage: scripts/build-deb.sh [BUILD_FOLDER]    (default: build-deb)

source "$(dirname "$0")/setup.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
folder=$(realpath -m "${1:-$ROOT/build-deb}")

# cmake takes CXXFLAGS and LDFLAGS from the environment; it has no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S "$ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$folder"
if [[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]]; then
    ctest --test-dir "$folder" --output-on-failure -j "$(nproc)" -LE package
fi
rm -f "$folder"/chiffrelune_*.deb
(cd "$folder" && cpack -G DEB >/dev/null)
ls "$folder"/chiffrelune_*.deb

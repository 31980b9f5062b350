#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package on Debian 12: installs what the build needs,
# configures with /usr as prefix and Debian's compiler and linker flags,
# builds, runs the tests (not with DEB_BUILD_OPTIONS=nocheck; the end-to-end
# ones skip where no X server starts, and the others install the tools they
# need), and makes chiffrelune_VERSION_ARCH.deb and its debug symbols,
# chiffrelune-dbgsym_VERSION_ARCH.ddeb, with cpack in the build folder.
#
# usage: scripts/build-deb.sh [BUILD_FOLDER]    (default: build-deb)

source "$(dirname "$0")/setup.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
folder=$(realpath -m "${1:-$ROOT/build-deb}")

# The same tree gives the same package wherever it lies and is built: the
# tree and the build folder are named alike in what the compiler writes
# (dpkg-buildflags maps the current folder; the later map wins), and every
# time in the package and in the resources compiled into the game is the
# release's day in NEWS.
cd "$ROOT"
umask 022 # as dpkg-buildpackage: the modes in the package are not the builder's
# cmake takes CXXFLAGS and LDFLAGS from the environment; it has no CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$folder=build-deb"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S "$ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
SOURCE_DATE_EPOCH=$(sed -n 's/^CHIFFRELUNE_SOURCE_DATE_EPOCH:INTERNAL=//p' "$folder/CMakeCache.txt")
export SOURCE_DATE_EPOCH
cmake --build "$folder"
if [[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]]; then
    ctest --test-dir "$folder" --output-on-failure -j "$(nproc)" -LE package
fi
rm -f "$folder"/chiffrelune*.*deb
(cd "$folder" && cpack -G DEB >/dev/null)
ls "$folder"/chiffrelune*.*deb

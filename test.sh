#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up on Debian 12, builds, and runs every test headless:
# the unit and behaviour tests, the end-to-end checks on a real X server,
# the Debian package built and checked in a throw-away folder (label
# package; `ctest -LE package` leaves it out), and the unit tests again
# under AddressSanitizer and UBSan. A compiler warning fails the build.
source "$(dirname "$0")/scripts/setup.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
jobs=$(nproc)
# The sources as clang-format (.clang-format) leaves them.
bash "$ROOT/scripts/check-format.sh"

build_in build -DCHIFFRELUNE_WERROR=ON
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

build_in build-sanitize -DCHIFFRELUNE_SANITIZE=ON -DCHIFFRELUNE_WERROR=ON
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j "$jobs" -LE "e2e|package"

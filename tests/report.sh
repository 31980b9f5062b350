# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end and package checks: one "ok -" or "not ok -" line
# a check, its details below it as "#" notes; the caller's finish() counts.

passed=0 failed=0
ok() { passed=$((passed + 1)); printf 'ok - %s\n' "$1"; }
not_ok() {
    failed=$((failed + 1))
    printf 'not ok - %s\n' "$1"
    local detail
    for detail in "${@:2}"; do
        [ -z "$detail" ] || printf '%s\n' "$detail" | sed 's/^/#   /'
    done
}
check() { # check DESCRIPTION DETAIL COMMAND...
    local what=$1 detail=$2
    shift 2
    if "$@"; then ok "$what"; else not_ok "$what" "$detail"; fi
}

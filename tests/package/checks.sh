# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the package checks: one "ok -" or "not ok -" line a check, a
# closing count, and exit status 77 (skipped) where a tool is missing.

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../report.sh"
finish() {
    printf '%s: %d passed, %d failed\n' "$(basename "$0" .sh)" "$passed" "$failed"
    exit $((failed > 0))
}
need() { # need TOOL...: skips the whole script when one is missing
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { printf 'skipped: %s is not installed\n' "$tool"; exit 77; }
    done
}

# validate DESCRIPTION COMMAND...: a check by a validator; what it prints is
# shown below the line, as notes when it passes.
validate() {
    local what=$1 output
    shift
    if output=$("$@" 2>&1); then
        ok "$what"
        [ -z "$output" ] || printf '%s\n' "$output" | sed 's/^/#   /'
    else
        not_ok "$what" "$output"
    fi
}
# The validators, each failing on what it calls an error or a warning.
desktop_valid() { # hints pass
    local report status=0
    report=$(desktop-file-validate "$1" 2>&1) || status=$?
    [ -z "$report" ] || printf '%s\n' "$report"
    [ "$status" -eq 0 ] && ! grep -qv -e ': hint: ' -e '^$' <<<"$report"
}
appstreamcli_valid() { # offline, pedantic; infos and pedantic notes pass
    local report status=0
    report=$(appstreamcli validate --pedantic --no-net --no-color "$1" 2>&1) || status=$?
    printf '%s\n' "$report"
    [ "$status" -eq 0 ] && ! grep -qE '^[EW]: ' <<<"$report"
}
appstream_util_valid() { appstream-util validate-relax --nonet "$1"; }
manual_clean() { # no warning from man or groff, read as lintian reads it
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { printf '%s\n' "$warnings"; return 1; }
}

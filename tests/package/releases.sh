#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# NEWS is the one home of the releases: it has an entry for project()'s
# version, a wrong NEWS stops the build with the line at fault, and the
# changelog, the metainfo, the manual page and --version of a build are made
# from it.
#
# usage: releases.sh SOURCE_DIR BUILD_DIR

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
src=$(realpath "$1")
build=$(realpath "$2")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# releases NEWS VERSION: the script's output in $work/out, its messages in $work/log
releases() {
    rm -rf "$work/out" && mkdir "$work/out"
    cmake -DNEWS="$1" -DVERSION="$2" -DOUT="$work/out" -P "$src/packaging/releases.cmake" >"$work/log" 2>&1
}

check "NEWS has an entry for project()'s version, $version" "$(cat "$work/log" 2>/dev/null)" releases "$src/NEWS" "$version"
day=$(cut -d' ' -f1 "$work/log")
is_day() { date -d "$1" >/dev/null 2>&1; }
check "its day is a day: $day" "$(cat "$work/log")" is_day "$day"
[ -n "$day" ] || finish
cp "$work/out/changelog" "$work/tree-changelog"

# --- NEWS files that stop the build ------------------------------------------

fails_with() { # fails_with NEWS VERSION TEXT
    ! releases "$1" "$2" && grep -qF -- "$3" "$work/log"
}
printf '1.0.0 (2026-12-18)\n\n* First.\n' >"$work/one"
printf '1.1.0 (2027-01-05)\n\n  no star\n' >"$work/stray"
printf '1.1.0 (2027-01-05)\n\n1.0.0 (2026-12-18)\n\n* First.\n' >"$work/bare"
printf '1.0.0 (2026-12-18)\n\n* Twice.\n\n1.0.0 (2026-12-17)\n\n* Once.\n' >"$work/twice"
printf '1.0.0 (2026-13-45)\n\n* Never.\n' >"$work/no-day"
while IFS='|' read -r news asked text what; do
    check "$what" "$(cat "$work/log")" fails_with "$work/$news" "$asked" "$text"
done <<'CASES'
one|1.0.1|NEWS has no entry for version 1.0.1|a version without an entry stops the build
stray|1.1.0|NEWS:3:|a line that is neither a version nor a note is named by its number
bare|1.0.0|1.1.0 has no note|a release without notes
twice|1.0.0|1.0.0 a second time|a version given twice
no-day|1.0.0|2026-13-45 is not a day|a date that is not a day
CASES

# --- what is made of a NEWS with two releases --------------------------------

cat >"$work/two" <<'NEWS'
1.1.0 (2027-03-01)

* Options --help & --version; a <b>
  that goes on.
* Second note.

1.0.0 (2026-12-18)

* First release.
NEWS
releases "$work/two" 1.0.0
check "an older version is found below the newest: day 2026-12-18" "$(cat "$work/log")" \
    grep -q '^2026-12-18 1797552000$' "$work/log"
changelog=$work/out/changelog
if command -v dpkg-parsechangelog >/dev/null; then
    parsed=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 -S Version 2>&1 | grep . | tr "\n" " ")
    check "dpkg reads the changelog's two releases, newest first" "$parsed" [ "$parsed" = "1.1.0 1.0.0 " ]
    dated=$(dpkg-parsechangelog -l "$changelog" -S Date 2>&1)
    check "the newest release's day in the changelog" "$dated" [ "$dated" = "Mon, 01 Mar 2027 00:00:00 +0000" ]
else
    echo "# skipped: dpkg-parsechangelog (dpkg-dev) is not installed"
fi
note=$(printf '  * Options --help & --version; a <b>\n    that goes on.\n  * Second note.')
check "a note keeps its lines, indented under its star" "$(cat "$changelog")" grep -qzF -- "$note" "$changelog"
{ echo '<releases>'; cat "$work/out/releases.xml"; echo '</releases>'; } >"$work/releases.xml"
if command -v python3 >/dev/null; then
    read_xml() {
        python3 - "$work/releases.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
for release in ET.parse(sys.argv[1]).getroot():
    print(release.get("version"), release.get("date"), "|".join(li.text for li in release.iter("li")))
PY
    }
    expected=$'1.1.0 2027-03-01 Options --help & --version; a <b> that goes on.|Second note.\n1.0.0 2026-12-18 First release.'
    check "the metainfo's releases: both, newest first, their notes escaped" "$(read_xml 2>&1)" \
        [ "$(read_xml 2>&1)" = "$expected" ]
else
    echo "# skipped: python3 is not installed"
fi

# --- the build's files --------------------------------------------------------

check "the build's changelog is NEWS's" "$(diff "$work/tree-changelog" "$build/packaging/changelog")" \
    cmp -s "$work/tree-changelog" "$build/packaging/changelog"
metainfo=$build/packaging/org.example.chiffrelune.metainfo.xml
check "the metainfo gives $version of $day" "$(grep '<release ' "$metainfo")" \
    grep -q "<release version=\"$version\" date=\"$day\">" "$metainfo"
th=$(grep '^\.TH' "$build/packaging/chiffrelune.6")
check "the manual page is dated $day, version $version" "$th" \
    [ "$th" = ".TH CHIFFRELUNE 6 \"$day\" \"Chiffrelune $version\" \"Games\"" ]
line=$("$build/chiffrelune" --version | head -n 1)
check "--version: Chiffrelune $version ($day)" "$line" [ "$line" = "Chiffrelune $version ($day)" ]
finish

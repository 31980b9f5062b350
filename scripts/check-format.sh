#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C++ source and header of the tree is as clang-format (.clang-format at
# the top) leaves it; lists the files it would change and exits 1 if any.
#
# usage: scripts/check-format.sh [CLANG_FORMAT]   (clang-format on the PATH unless told)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-clang-format}
command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 2; }
cd "$root"
# The tracked files in a checkout, else every C++ file outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
unformatted=()
for file in "${files[@]}"; do
    "$tool" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${unformatted[@]}"
    echo "${#unformatted[@]} of ${#files[@]} files; clang-format -i --style=file FILE formats one"
    exit 1
fi
echo "all ${#files[@]} files formatted"

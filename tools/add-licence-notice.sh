#!/usr/bin/env bash
# Puts the project's licence notice, two SPDX lines, at the top of every C and C++ source of the
# tree that lacks it; with --check, changes nothing and names the sources without it (status 1).
# The guide's steps are left as they are: the guide shows them whole, as a reader copies them.
#
#   tools/add-licence-notice.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=0
[[ ${1:-} == --check ]] && check=1
notice_first='// SPDX-License-Identifier: Zlib'
notice_second='// SPDX-FileCopyrightText: 2026 the Thrimble maintainers'
missing=0
while IFS= read -r -d '' file; do
  [[ $(head -n 1 "$file") == "$notice_first" ]] && continue
  if [[ $check == 1 ]]; then
    echo "add-licence-notice: $file lacks the licence notice" >&2
    missing=$((missing + 1))
    continue
  fi
  { printf '%s\n%s\n\n' "$notice_first" "$notice_second"; cat "$file"; } >"$file.notice"
  mv "$file.notice" "$file"
done < <(find engine game tests tools examples bench fuzz openal \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 2>/dev/null | sort -z)
if [[ $check == 1 && $missing != 0 ]]; then
  echo "add-licence-notice: $missing sources lack it; tools/add-licence-notice.sh adds it" >&2
  exit 1
fi

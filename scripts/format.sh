#!/usr/bin/env bash
# Lays out every C++ file as .clang-format says; with --check, only reports
# the files that differ and fails when there are any. Tables that the tool
# would spread one item to a line stand between "clang-format off" and "on".
# The files are those git holds and those it does not know yet, but for the
# ones .gitignore leaves out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u)
# A file deleted but not yet committed is in git's list and not on disk.
present=()
for file in "${files[@]}"; do
  [ ! -f "$file" ] || present+=("$file")
done
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${present[@]}"
else
  clang-format -i "${present[@]}"
fi

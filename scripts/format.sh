#!/usr/bin/env bash
# Lays out every C++ file as .clang-format says; with --check, only reports
# the files that differ and fails when there are any. Tables that the tool
# would spread one item to a line stand between "clang-format off" and "on".
# The files are those git holds and those it does not know yet, but for the
# ones .gitignore leaves out. Where git cannot list them (no git, or a tree
# that is no checkout) or lists none, it fails: clang-format given no file
# would lay out its input instead, and pass.
set -euo pipefail
cd "$(dirname "$0")/.."

error() {
  echo "format.sh: $*" >&2
  exit 2
}

command -v git >/dev/null || error "git is missing: it lists the files to lay out"
command -v clang-format >/dev/null || error "clang-format is missing (Debian: clang-format)"
top=$(git rev-parse --show-toplevel 2>/dev/null) || error "$(pwd) is no git checkout: git cannot list its files"
[ "$top" -ef . ] || error "$(pwd) is not the top of its git checkout ($top is)"
listing=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h') || error "git could not list the files"
mapfile -t files < <(sort -u <<<"$listing")
# A file deleted but not yet committed is in git's list and not on disk.
present=()
for file in "${files[@]}"; do
  [ -z "$file" ] || [ ! -f "$file" ] || present+=("$file")
done
[ "${#present[@]}" -gt 0 ] || error "git lists no C++ file in $(pwd)"
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror -- "${present[@]}" </dev/null
else
  clang-format -i -- "${present[@]}" </dev/null
fi

#!/usr/bin/env bash
# Lays out every C++ file as .clang-format says; with --check, only reports
# the files that differ and fails when there are any. Tables that the tool
# would spread one item to a line stand between "clang-format off" and "on".
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi

#!/usr/bin/env bash
# Runs scripts/format.sh --check in a small git tree of its own: a file laid
# out otherwise than .clang-format says fails whether git holds it or does
# not know it yet; one that .gitignore leaves out, and one deleted but not
# yet committed, do not count.
#
#   format_check_test.sh <source folder>
set -euo pipefail
source "$(dirname "$0")/harness.sh" "$1"

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build"
cp "$source_dir/scripts/format.sh" "$tree/scripts/"
cp "$source_dir/.clang-format" "$tree/"
printf '/build/\n' >"$tree/.gitignore"
printf 'int kept = 1;\n' >"$tree/Kept.cpp"
printf 'int gone = 1;\n' >"$tree/Gone.h"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=t -c user.email=t@t commit -qm tree
badly='int   badly=2 ;'

# check: the check's exit status into $status, its output into $output.
check() { outcome bash "$tree/scripts/format.sh" --check; }

check
[ "$status" -eq 0 ] || fail "the clean tree: exit $status"$'\n'"$output"

printf '%s\n' "$badly" >"$tree/build/Ignored.cpp"
check
[ "$status" -eq 0 ] || fail "a file .gitignore leaves out: exit $status"$'\n'"$output"

printf '%s\n' "$badly" >"$tree/NotAdded.cpp"
check
if [ "$status" -eq 0 ] || ! grep -qF "NotAdded.cpp" <<<"$output"; then
  fail "a file git does not know yet: exit $status"$'\n'"$output"
fi
rm "$tree/NotAdded.cpp"

printf '%s\n' "$badly" >>"$tree/Kept.cpp"
check
if [ "$status" -eq 0 ] || ! grep -qF "Kept.cpp" <<<"$output"; then
  fail "a file git holds: exit $status"$'\n'"$output"
fi
git -C "$tree" checkout -q Kept.cpp

rm "$tree/Gone.h"
check
[ "$status" -eq 0 ] || fail "a file deleted, not yet committed: exit $status"$'\n'"$output"

finish "format check" "format check: files git holds and files it does not know yet are checked, ignored ones are not"

#!/usr/bin/env bash
# Runs scripts/format.sh --check in a small git tree of its own: a file laid
# out otherwise than .clang-format says fails whether git holds it or does
# not know it yet; one that .gitignore leaves out, and one deleted but not
# yet committed, do not count. Where git cannot list the files (a tree that
# is no checkout, or no git at all) the check fails, and it never waits on
# its input: each run has an open pipe for input that nobody writes to.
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

# The input of every run: a pipe held open by this test and never written.
mkfifo "$work/input"
exec 3<>"$work/input"

# check [<tree>]: the check's exit status into $status, its output into
# $output; a check that is still running after half a minute waits on its input,
# and is told so.
check() {
  outcome timeout 30 bash "${1:-$tree}/scripts/format.sh" --check <&3
  [ "$status" -ne 124 ] || output="it waited on its input until it was stopped"$'\n'"$output"
}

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

# A copy without git's folder: git cannot list its files.
outside=$work/outside
cp -a "$tree" "$outside"
rm -rf "$outside/.git"
printf '%s\n' "$badly" >>"$outside/Kept.cpp"
check "$outside"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "a tree that is no git checkout: exit $status"$'\n'"$output"

# The checkout with every program on the path but git.
mkdir "$work/nogit"
declare -A programs=()
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    [ "$name" = git ] || [ ! -x "$program" ] || [ -n "${programs[$name]:-}" ] || programs[$name]=$program
  done
done
ln -s -t "$work/nogit" -- "${programs[@]}"
printf '%s\n' "$badly" >>"$tree/Kept.cpp"
PATH=$work/nogit check
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "no git on the path: exit $status"$'\n'"$output"
git -C "$tree" checkout -q Kept.cpp

finish "format check" "format check: files git holds and files it does not know yet are checked, ignored ones are not, and no list of files from git fails"

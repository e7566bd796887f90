#!/usr/bin/env bash
# The checks of the code that neither the compiler nor the tests make, on a
# build folder configured and built from this tree (build/test in the test
# command), each told when it fails:
#
#   scripts/format.sh --check    every C++ file git lists is laid out as
#                                .clang-format says
#   scripts/check_includes.sh    the folders include one another as the
#                                README's layout says, read from what the
#                                compiler reads for every command of the
#                                build's compile database
#   scripts/check_groups.sh      every file of a unity group compiles on its
#                                own, and none of them takes a name of
#                                another file of its group
#
#   check.sh <build folder>
#
# All three run; it fails when any of them does.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ]; then
  echo "usage: check.sh <build folder>" >&2
  exit 2
fi

worst=0
# run <check>...: the check, its failure told and kept.
run() {
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "check.sh: $* failed (exit $status)" >&2
    [ "$status" -le "$worst" ] || worst=$status
  fi
}
run scripts/format.sh --check
run scripts/check_includes.sh "$1"
run scripts/check_groups.sh "$1"
exit "$worst"

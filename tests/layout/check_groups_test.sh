#!/usr/bin/env bash
# Runs scripts/check_groups.sh on a configured copy of the tree: the clean
# copy's group of replies/ClimateReplies.cpp must pass, and each case planted
# in that group must fail and name the file, the line and the rule; the
# check's own errors must fail as well.
#
#   check_groups_test.sh <source folder>
set -euo pipefail
source "$(dirname "$0")/harness.sh" "$1"

# The sources, without git and the build folders.
copy=$work/tree
mkdir "$copy"
find "$source_dir" -mindepth 1 -maxdepth 1 ! -name '.git' ! -name 'build*' -exec cp -a -t "$copy" {} +
cmake -S "$copy" -B "$copy/build" -DVELMORA_BUILD_QT=OFF -DVELMORA_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  exit 1
}

# check [<build folder>]: the check on the group of ClimateReplies.cpp, its
# exit status into $status, its output into $output.
check() { outcome bash "$copy/scripts/check_groups.sh" "${1:-$copy/build}" replies/ClimateReplies.cpp; }

check
[ "$status" -eq 0 ] || fail "the clean tree: exit $status"$'\n'"$output"

# plant <file> <sed script>: the file changed in place; restore puts every
# planted file back.
planted=()
plant() {
  local file=$copy/$1
  if [ ! -f "$file.clean" ]; then
    cp "$file" "$file.clean"
    planted+=("$file")
  fi
  sed -i -e "$2" "$file"
  cmp -s "$file" "$file.clean" && fail "planting in $1 changed nothing: $2"
  return 0
}
restore() {
  local file
  for file in "${planted[@]}"; do mv "$file.clean" "$file"; done
  planted=()
}

# expect <case> <text>...: the check fails (exit 1) naming every text.
expect() {
  local what=$1 text
  shift
  check
  if [ "$status" -ne 1 ]; then
    fail "$what: exit $status"$'\n'"$output"
  else
    for text in "$@"; do
      grep -qF -- "$text" <<<"$output" || fail "$what: '$text' not named:"$'\n'"$output"
    done
  fi
  restore
}

# The line of the first line in <file> that holds <text>.
line_of() { grep -nF -- "$2" "$copy/$1" | head -n 1 | cut -d: -f1; }

# A helper of the air-conditioner replies, file-local, named as one of the
# program replies before it in the group; its call takes uint8_t bytes, so
# in the group it reaches the program replies' ShowRunStyle(uint8_t, uint8_t).
plant replies/ClimateReplies.cpp '/^}  \/\/ namespace$/i void ShowRunStyle(int unit, int style) { g_AirConTabDlg.Item(Dialog2::kModeSearchLabel).Enable(unit == style); }'
plant replies/ClimateReplies.cpp 's/^    ApplyByModel(reply);$/&\n    ShowRunStyle(reply[kUnitByte], reply[2]);/'
at=$(line_of replies/ClimateReplies.cpp 'void ShowRunStyle(int unit')
program=$(line_of replies/ProgramReplies.cpp 'void ShowRunStyle(')
expect "a file-local overload" "replies/ClimateReplies.cpp:$at: ShowRunStyle is file-local here, in namespace replies" \
  "replies/ProgramReplies.cpp:$program of its group declares it there" \
  "replies/ClimateReplies.cpp:$(line_of replies/ClimateReplies.cpp 'ShowRunStyle(reply[kUnitByte]'): ShowRunStyle is the file-local one of replies/ProgramReplies.cpp:$program"

# The air-conditioner replies without the models' header, which the program
# replies before them include.
plant replies/ClimateReplies.cpp '/#include "link\/DeviceModels.h"/d'
expect "a missing header" "replies/ClimateReplies.cpp: does not compile on its own" "models"

# One name by `using` of two things: the library editor's step bounds in the
# configuration transfer, the voice editor's in the air-conditioner replies.
plant replies/ConfigTransfer.cpp '0,/^namespace {$/s//#include "libraries\/LibraryFrames.h"\nusing libraries::IsStep;\n&/'
plant replies/ClimateReplies.cpp 's/^namespace replies {$/#include "voice\/ProgramFrames.h"\nusing voice::IsStep;\n&/'
expect "two usings of one name" \
  "replies/ConfigTransfer.cpp:$(line_of replies/ConfigTransfer.cpp 'using libraries::IsStep')" \
  "replies/ClimateReplies.cpp:$(line_of replies/ClimateReplies.cpp 'using voice::IsStep')"

# A using-directive at file scope that reaches the files after it.
plant replies/ConfigTransfer.cpp '0,/^namespace {$/s//using namespace std::chrono_literals;\n&/'
at=$(line_of replies/ConfigTransfer.cpp 'using namespace std::chrono_literals')
expect "a using-directive" "replies/ConfigTransfer.cpp:$at: using namespace chrono_literals reaches replies/ProgramReplies.cpp" \
  "reaches replies/ClimateReplies.cpp"

# A file-local name that hides, for the files after it, the name a header
# declares: the model the controller reported, fixed for the program and
# air-conditioner replies.
plant replies/ReplyDispatcher.cpp '$a namespace replies { namespace { const uint8_t g_DeviceModel = 0xAC; } }'
at=$(line_of replies/ReplyDispatcher.cpp 'const uint8_t g_DeviceModel = 0xAC')
expect "a file-local name hiding a header's" \
  "replies/ProgramReplies.cpp:$(line_of replies/ProgramReplies.cpp 'HasProgramPages(g_DeviceModel)'): g_DeviceModel is" \
  "replies/ClimateReplies.cpp:$(line_of replies/ClimateReplies.cpp 'Row(g_DeviceModel)'): g_DeviceModel is" \
  "replies/ReplyDispatcher.cpp:$at"

# A macro left defined at the end of its file: the sum test of the files
# after it answers true.
plant replies/ConfigTransfer.cpp '$a #define SumHoldsOrTell(reply, at) true'
at=$(line_of replies/ConfigTransfer.cpp '#define SumHoldsOrTell')
expect "a macro left defined" "replies/ConfigTransfer.cpp:$at: the macro SumHoldsOrTell"

# A name file-local in one namespace and declared in another, where no file
# reaches the other's: no fault.
plant replies/ClimateReplies.cpp '$a namespace airconditioner { int ShowRunStyle(int style) { return style; } }'
check
[ "$status" -eq 0 ] || fail "one name in two namespaces: exit $status"$'\n'"$output"
restore

# Errors of the check's own: each fails, none passes.
mkdir "$work/empty"
check "$work/empty"
[ "$status" -eq 2 ] || fail "a folder without a compile database: exit $status"$'\n'"$output"

outcome bash "$copy/scripts/check_groups.sh" "$copy/build" replies/FixtureLibrary.cpp
[ "$status" -eq 2 ] || fail "a file in no group: exit $status"$'\n'"$output"

cmake -S "$copy" -B "$work/alone" -DVELMORA_UNITY=OFF -DVELMORA_BUILD_QT=OFF -DVELMORA_BUILD_BENCH=OFF \
  >"$work/configure-alone.log" 2>&1 || fail "configuring without groups:"$'\n'"$(cat "$work/configure-alone.log")"
outcome bash "$copy/scripts/check_groups.sh" "$work/alone"
[ "$status" -eq 2 ] || fail "a build without groups: exit $status"$'\n'"$output"

# A clang-query that answers nothing the check can read, one that fails, and
# one that finds nothing, whatever it is asked.
mkdir "$work/bin"
for answer in 'echo "1 match."' 'exit 1' 'for a; do case $a in "match "*) echo "0 matches." ;; esac; done'; do
  printf '#!/bin/sh\n%s\n' "$answer" >"$work/bin/clang-query"
  chmod +x "$work/bin/clang-query"
  PATH=$work/bin:$PATH check
  [ "$status" -eq 2 ] || fail "a clang-query that does '$answer': exit $status"$'\n'"$output"
done

finish "group check" "group check: the clean group passes, every planted case and every error of its own fails"

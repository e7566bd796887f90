#!/usr/bin/env bash
# Runs scripts/check_includes.sh on a configured copy of the tree's sources,
# without .git: the clean copy must pass, and each case planted in it must
# fail and name the file, the line and the rule; the check's own errors must
# fail as well.
#
#   check_includes_test.sh <source folder>
set -euo pipefail
source "$(dirname "$0")/harness.sh" "$1"

# The sources, without git and the build folders, configured as the test
# command configures its build; of that build only the files it writes
# before it compiles (the Qt view's moc output), each without what it
# depends on.
copy=$work/tree
mkdir "$copy"
find "$source_dir" -mindepth 1 -maxdepth 1 ! -name '.git' ! -name 'build*' -exec cp -a -t "$copy" {} +
build=$work/build
cmake -S "$copy" -B "$build" -G "Unix Makefiles" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  exit 1
}
mapfile -t generated < <(make -C "$build" help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1\/fast/p')
make -C "$build" "${generated[@]}" >"$work/generate.log" 2>&1 || {
  cat "$work/generate.log"
  exit 1
}

# check [<file>...]: the check on the build, only the commands of the files
# named; its exit status into $status, its output into $output.
check() { outcome bash "$copy/scripts/check_includes.sh" "$build" "$@"; }

check
[ "$status" -eq 0 ] || fail "the clean tree: exit $status"$'\n'"$output"

# Each case: the file to plant the lines in (made when missing), the lines
# (\n between them), a piece of the rule the check must name, and the line
# planted that it names it at when not the last (that of the directive's #).
cases=(
  "link/Protocol.cpp|#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/Protocol.cpp|#include <scenes/Dialog1.h>|link/ includes only"
  "link/Planted.h|#  include   <app/Globals.h>|link/ includes only"
  "platform/ui/Ui.cpp|#include \"link/Protocol.h\"|platform/ includes only"
  "resources/Templates.cpp|#include <scenes/Dialog1.h>|resources/ includes only"
  "presenters/LightFunction.cpp|#include <replies/ReplyDispatcher.h>|presenters/ include no"
  "link/ComLink.cpp|#include <QWidget>|only platform/qt/ includes Qt"
  "scenes/Dialog1.cpp|#include \"replies/SystemParams.h\"|the pages (scenes/) include no header of replies/"
  "settings/Planted.h|#include <replies/FixtureLibrary.h>|the pages (settings/) include no header of replies/"
  "voice/ProgramEditor.cpp|#include \"replies/SerialWatchThread.h\"|the pages (voice/) include no header of replies/"
  "replies/ReplyDispatcher.cpp|#include \"app/CVelmoraDlg.h\"|replies/ include of app/ only app/MainWindowState.h"
  "replies/Planted.h|#include <app/Globals.h>|replies/ include of app/ only app/MainWindowState.h"
  "replies/ClimateReplies.cpp|#include \"../app/CVelmoraDlg.h\"|names no folder"
  "scenes/Dialog1.cpp|#include \"scene/Dialog1.h\"|names no folder"
  "voice/ProgramEditor.cpp|#include \"link/../replies/ReplyDispatcher.h\"|goes through . or .."
  "link/Protocol.cpp|#include <link/../scenes/Dialog1.h>|goes through . or .."
  "link/Protocol.cpp|#include \"link/./ComLink.h\"|goes through . or .."
  "link/Planted.hpp|#include \"scenes/Dialog1.h\"|link/ includes only"
  "replies/Planted.inc|#include <app/Globals.h>|replies/ include of app/ only app/MainWindowState.h"
  "platform/ui/Planted.hh|#include <link/Protocol.h>|platform/ includes only"
  "scenes/Dialog1.cpp|/**/ #include \"replies/SystemParams.h\"|the pages (scenes/) include no header of replies/"
  "link/ComLink.cpp|/* a */ # /* b */ include /* c */ <scenes/Dialog1.h>|link/ includes only"
  "link/ComLink.cpp|/* a comment\nof two lines */ #include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|#include \\\n\"scenes/Dialog1.h\"|link/ includes only|1"
  "link/ComLink.cpp|const char* opens = \"/*\";\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|const char quote = '\"';\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|const char* raw = R\"(/* \")\";\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|constexpr int kMillion = 1'000'000;\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|#define PAGE_HEADER \"scenes/Dialog1.h\"\n#include PAGE_HEADER|link/ includes only"
  "scenes/Dialog1.cpp|#/*\n*/include \"replies/SystemParams.h\"|the pages (scenes/) include no header of replies/|1"
  "scenes/Dialog1.cpp|%:include \"replies/SystemParams.h\"|the pages (scenes/) include no header of replies/"
  "scenes/Dialog1.cpp|#import \"replies/SystemParams.h\"|the pages (scenes/) include no header of replies/"
  "presenters/LightFunction.cpp|#include \"app/MainWindowState.h\"\n#include \"app/Globals.h\"|presenters/ include of app/ only app/MainWindowState.h"
)

for c in "${cases[@]}"; do
  IFS='|' read -r file line rule named <<<"$c"
  target=$copy/$file
  if [ -f "$target" ]; then
    cp "$target" "$work/clean"
    at=$(grep -c '' "$target")
  else
    rm -f "$work/clean"
    at=0
  fi
  lines=${line//\\n/$'\n'}
  at=$((at + ${named:-$(grep -c '' <<<"$lines")}))
  printf '%s\n' "$lines" >>"$target"
  check "$file"
  if [ "$status" -ne 1 ]; then
    fail "$file: '$line': exit $status"$'\n'"$output"
  elif ! grep -qF "$file:$at: " <<<"$output" || ! grep -qF "$rule" <<<"$output"; then
    fail "$file: '$line' not named as $file:$at with '$rule':"$'\n'"$output"
  fi
  if [ -f "$work/clean" ]; then mv "$work/clean" "$target"; else rm "$target"; fi
done

# A header read by the command of the file named, and, through the whole
# check, a header no command reads and one every command of the tool reads.
cp "$copy/link/Protocol.h" "$work/clean"
printf '%%:include "replies/SystemParams.h"\n' >>"$copy/link/Protocol.h"
header=$(grep -c '' "$copy/link/Protocol.h")
check link/Protocol.cpp
if [ "$status" -ne 1 ] || ! grep -qF "link/Protocol.h:$header: link/ includes only" <<<"$output"; then
  fail "a header the command of link/Protocol.cpp reads: exit $status"$'\n'"$output"
fi
printf '#include "scenes/Dialog1.h"\n' >"$copy/link/Unread.h"
check
if [ "$status" -ne 1 ] || ! grep -qF "link/Unread.h:1: link/ includes only" <<<"$output" ||
  ! grep -qF "link/Protocol.h:$header: link/ includes only" <<<"$output"; then
  fail "the whole check: exit $status"$'\n'"$output"
fi
rm "$copy/link/Unread.h"
mv "$work/clean" "$copy/link/Protocol.h"

# Errors of the check's own: each fails, none passes.
mkdir "$work/empty"
outcome bash "$copy/scripts/check_includes.sh" "$work/empty"
[ "$status" -eq 2 ] || fail "a folder without a compile database: exit $status"$'\n'"$output"

# A compile database of no file of the project, and one whose compiler reads
# nothing.
mkdir "$work/none" "$work/silent"
printf '[]\n' >"$work/none/compile_commands.json"
outcome bash "$copy/scripts/check_includes.sh" "$work/none"
[ "$status" -eq 2 ] || fail "a compile database of no file: exit $status"$'\n'"$output"
sed 's|"command": "[^ ]*|"command": "true|' "$build/compile_commands.json" >"$work/silent/compile_commands.json"
outcome bash "$copy/scripts/check_includes.sh" "$work/silent"
[ "$status" -eq 2 ] || fail "a compiler that reads nothing: exit $status"$'\n'"$output"

# A folder of the layout that is missing.
mv "$copy/voice" "$work/voice"
check
if [ "$status" -ne 2 ] || ! grep -qF "voice" <<<"$output"; then
  fail "voice/ missing: exit $status"$'\n'"$output"
fi
mv "$work/voice" "$copy/voice"

finish "include check" "include check: the clean tree passes, every planted include fails, and so does every error of its own"

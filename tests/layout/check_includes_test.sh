#!/usr/bin/env bash
# Runs scripts/check_includes.sh on copies of the tree's sources, without
# .git: the clean copy must pass, and each copy with one broken rule planted
# must fail and name the file, the line and the rule.
#
#   check_includes_test.sh <source folder>
set -euo pipefail
source "$(dirname "$0")/harness.sh" "$1"

folders=(platform link resources presenters scenes libraries voice climate settings replies app tests bench fuzz)

# The sources and the check, nothing of git.
base=$work/base
mkdir -p "$base/scripts"
cp "$source_dir/scripts/check_includes.sh" "$base/scripts/"
(cd "$source_dir" && find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c' \
  -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' -o -name '*.ipp' \) -print0) |
  (cd "$source_dir" && xargs -0 cp --parents -t "$base")

# run <tree>: the check's exit status into $status, its output into $output.
run() { outcome bash "$1/scripts/check_includes.sh"; }

run "$base"
[ "$status" -eq 0 ] || fail "the clean tree: exit $status"$'\n'"$output"

# Each case: the file to plant the lines in (made when missing), the lines
# (\n between them), and a piece of the rule the check must name for the
# last of them.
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
  "link/ComLink.cpp|#include \\\n\"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|const char* opens = \"/*\";\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|const char quote = '\"';\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|const char* raw = R\"(/* \")\";\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|constexpr int kMillion = 1'000'000;\n#include \"scenes/Dialog1.h\"|link/ includes only"
  "link/ComLink.cpp|#define LINK_HEADER \"link/Protocol.h\"\n#include LINK_HEADER|an include the check cannot read"
)

n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line rule <<<"$c"
  n=$((n + 1))
  tree=$work/case$n
  cp -a "$base" "$tree"
  if [ -f "$tree/$file" ]; then
    at=$(($(wc -l <"$tree/$file") + 1))
  else
    at=1
  fi
  # The rule is named at the last line planted, but for a line joined to the
  # next by a backslash, which counts from its first.
  lines=${line//\\n/$'\n'}
  joined=${lines//\\$'\n'/}
  at=$((at + $(grep -c '' <<<"$joined") - 1))
  printf '%s\n' "$lines" >>"$tree/$file"
  run "$tree"
  if [ "$status" -eq 0 ]; then
    fail "$file: '$line' passed the check"
  elif ! grep -qF "$file:$at:" <<<"$output" || ! grep -qF "$rule" <<<"$output"; then
    fail "$file: '$line' not named as $file:$at with '$rule':"$'\n'"$output"
  fi
  rm -rf "$tree"
done

# A file git does not know yet: the check reads the tree, not git's list.
if command -v git >/dev/null; then
  tree=$work/untracked
  cp -a "$base" "$tree"
  (cd "$tree" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm tree)
  printf '#include "scenes/Dialog1.h"\n' >"$tree/link/NotAdded.h"
  run "$tree"
  if [ "$status" -eq 0 ] || ! grep -qF "link/NotAdded.h:1:" <<<"$output"; then
    fail "a file not added to git: exit $status"$'\n'"$output"
  fi
  rm -rf "$tree"
fi

# A folder of the layout that is missing is an error of the check, not a pass.
tree=$work/missing
cp -a "$base" "$tree"
rm -rf "$tree/voice"
run "$tree"
if [ "$status" -eq 0 ] || ! grep -qF "voice" <<<"$output"; then
  fail "voice/ missing: exit $status"$'\n'"$output"
fi

finish "include check" "include check: the clean tree passes, every planted include fails"

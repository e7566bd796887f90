#!/usr/bin/env bash
# Holds the include rules of the README's layout: which folders a folder's
# files may include. A wrong include fails with the file, the line and the
# rule it breaks.
#
#   platform/   only platform/; Qt only in platform/qt/
#   link/       only link/ and platform/ (the ground of the wire)
#   resources/  only resources/ and platform/
#   presenters/ never replies/ (they stand below the reply side)
#   the pages   (scenes/, libraries/, voice/, climate/, settings/) never
#               replies/: what they call of it is declared in link/
#   replies/    of app/ only app/MainWindowState.h (the main window's ids and
#               what the reply side reads and writes of the application)
#   the tool    Qt only in platform/qt/ (tests and benches of the view may)
#
# It reads the files of the tree itself, every .cpp and .h under the
# folders below, whether git knows them or not, and both forms of an
# include: "link/ComLink.h" and <link/ComLink.h> name the same file, since
# the source folder is an include folder of every target. A quoted include
# with a folder names a folder of the project ("../" and unknown folders
# fail). Any error of its own (a folder missing, a file it cannot read)
# fails the check as well.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders of the tool, and those of its tests, benches and fuzz targets.
tool=(platform link resources presenters scenes libraries voice climate settings replies app)
others=(tests bench fuzz)

for folder in "${tool[@]}" "${others[@]}"; do
  if [ ! -d "$folder" ]; then
    echo "check_includes.sh: the folder $folder/ is missing" >&2
    exit 2
  fi
done

list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "${tool[@]}" "${others[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z >"$list"
mapfile -d '' files <"$list"
if [ "${#files[@]}" -eq 0 ]; then
  echo "check_includes.sh: no .cpp or .h files found" >&2
  exit 2
fi

# Every include line of every file, as file:line:text. grep exits 1 when no
# file has one, 2 on an error (a file it cannot read).
status=0
includes=$(grep -H -n -E '^[[:space:]]*#[[:space:]]*include' -- "${files[@]}") || status=$?
if [ "$status" -gt 1 ]; then
  echo "check_includes.sh: reading the files failed (grep exit $status)" >&2
  exit 2
fi

folder_pattern=$(
  IFS='|'
  echo "${tool[*]}|${others[*]}"
)
quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
angled='^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>'

failed=0
broken() {
  echo "$1: $2"
  failed=1
}

# among <folder> <folders...>: true when the first is one of the others.
among() {
  local target=$1 allowed
  shift
  for allowed in "$@"; do
    [ "$target" = "$allowed" ] && return 0
  done
  return 1
}

while IFS= read -r hit; do
  [ -n "$hit" ] || continue
  file=${hit%%:*}
  rest=${hit#*:}
  text=${rest#*:}
  where="$file:${rest%%:*}"
  top=${file%%/*}

  # The folder of the project an include names, if any.
  target=""
  if [[ $text =~ $quoted ]]; then
    path=${BASH_REMATCH[1]}
    if [[ $path == */* ]]; then
      target=${path%%/*}
      if ! [[ $target =~ ^($folder_pattern)$ ]]; then
        broken "$where" "\"$path\" names no folder of the project (includes are written from the source folder)"
        continue
      fi
    fi
  elif [[ $text =~ $angled ]]; then
    path=${BASH_REMATCH[1]}
    if [[ $path == */* && ${path%%/*} =~ ^($folder_pattern)$ ]]; then
      target=${path%%/*}
    fi
    # Qt's headers are included as <QWidget>, <QtCore/...> and the like.
    if [[ $path =~ ^Q[A-Za-z] ]] && among "$top" "${tool[@]}" && [[ $file != platform/qt/* ]]; then
      broken "$where" "only platform/qt/ includes Qt"
    fi
  else
    broken "$where" "an include the check cannot read"
    continue
  fi
  [ -n "$target" ] || continue

  case $top in
    platform)
      among "$target" platform || broken "$where" "platform/ includes only platform/"
      ;;
    link)
      among "$target" link platform || broken "$where" "link/ includes only link/ and platform/"
      ;;
    resources)
      among "$target" resources platform || broken "$where" "resources/ includes only resources/ and platform/"
      ;;
    presenters)
      [ "$target" != replies ] || broken "$where" "presenters/ include no header of replies/"
      ;;
    replies)
      [ "$target" != app ] || [ "$path" = app/MainWindowState.h ] ||
        broken "$where" "replies/ include of app/ only app/MainWindowState.h"
      ;;
    scenes | libraries | voice | climate | settings)
      [ "$target" != replies ] || broken "$where" "the pages ($top/) include no header of replies/"
      ;;
  esac
done <<<"$includes"

if [ "$failed" -ne 0 ]; then
  echo "include rules broken (scripts/check_includes.sh)" >&2
  exit 1
fi

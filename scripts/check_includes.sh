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
# It reads the files of the tree itself, every C and C++ source and header
# under the folders below (.cpp, .cc, .cxx, .c, .h, .hh, .hpp, .hxx, .inc,
# .ipp), whether git knows them or not, and every include the compiler
# reads: both forms ("link/ComLink.h" and <link/ComLink.h> name the same
# file, since the source folder is an include folder of every target), after
# comments, however they stand before or inside the directive, and across
# lines joined by a backslash. A quoted include with a folder names a folder
# of the project (unknown folders fail), and no include goes through "." or
# "..". An include it cannot read fails, and so does any error of its own (a
# folder missing, a file it cannot read).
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
find "${tool[@]}" "${others[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c' \
  -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' -o -name '*.ipp' \) -print0 |
  sort -z >"$list"
mapfile -d '' files <"$list"
if [ "${#files[@]}" -eq 0 ]; then
  echo "check_includes.sh: no C or C++ files found" >&2
  exit 2
fi

# Every include of every file, one a line: the file, the line, the form (",
# <, or ? for one it cannot read) and the path, a tab between them. It reads
# the code as the preprocessor does: lines ending in a backslash joined
# first, then comments, string and character literals (raw ones too)
# skipped, so that a "/*" inside a string hides nothing, and a directive is a
# # first on its line but for blanks and comments. A file it cannot read
# ends it with exit 2.
read -r -d '' scan <<'AWK_END' || true
# The next logical line into `text`, the number of its first line into `at`.
function logical(   more) {
  if ((got = getline text < file) <= 0) return 0
  at = ++number
  while (text ~ /\\$/) {
    sub(/\\$/, "", text)
    if ((getline more < file) <= 0) break
    ++number
    text = text more
  }
  return 1
}
# Past blanks and whole comments from `pos`; a comment left open runs to the
# end of the line and beyond.
function blanks(   end) {
  for (;;) {
    if (match(substr(text, pos), /^[ \t\f\v]+/)) pos += RLENGTH
    else if (substr(text, pos, 2) == "/*") {
      end = index(substr(text, pos + 2), "*/")
      if (!end) {
        comment = 1
        pos = length(text) + 1
        return
      }
      pos += end + 3
    } else return
  }
}
function report(form, path) { printf "%s\t%d\t%s\t%s\n", file, at, form, path }
# A directive, from just past its #.
function directive(   name, closer, end) {
  blanks()
  if (!match(substr(text, pos), /^[A-Za-z_]+/)) return
  name = substr(text, pos, RLENGTH)
  pos += RLENGTH
  if (name != "include" && name != "include_next") return
  blanks()
  closer = substr(text, pos, 1)
  closer = closer == "\"" ? "\"" : closer == "<" ? ">" : ""
  end = closer == "" ? 0 : index(substr(text, pos + 1), closer)
  if (!end) {
    report("?", substr(text, pos))
    pos = length(text) + 1
    return
  }
  report(closer == ">" ? "<" : "\"", substr(text, pos + 1, end - 1))
  pos += end + 1
}
# The rest of the line from `pos`: where comments and literals begin and end.
function code(   c, run, delimiter, end) {
  while (pos <= length(text)) {
    if (comment) {
      end = index(substr(text, pos), "*/")
      if (!end) return
      comment = 0
      pos += end + 1
      continue
    }
    if (raw != "") {
      end = index(substr(text, pos), raw)
      if (!end) return
      pos += end - 1 + length(raw)
      raw = ""
      continue
    }
    if (!match(substr(text, pos), /[\/"']/)) return
    pos += RSTART - 1
    c = substr(text, pos, 1)
    # The name or number just before: a raw string's prefix, or the digits
    # a digit separator stands in.
    run = substr(text, 1, pos - 1)
    run = match(run, /[A-Za-z0-9_]+$/) ? substr(run, RSTART) : ""
    if (c == "/") {
      if (substr(text, pos, 2) == "//") return
      if (substr(text, pos, 2) == "/*") {
        comment = 1
        pos += 2
      } else pos++
    } else if (c == "\"" && run ~ /^(u8|u|U|L)?R$/ && match(substr(text, pos + 1), /^[^ ()\\\t]*\(/)) {
      raw = ")" substr(text, pos + 1, RLENGTH - 1) "\""
      pos += 1 + RLENGTH
    } else if (c == "'" && run ~ /^[0-9]/) {
      pos++
    } else {
      # A string or character literal ends on its line.
      for (pos++; pos <= length(text); pos++) {
        if (substr(text, pos, 1) == "\\") pos++
        else if (substr(text, pos, 1) == c) break
      }
      pos++
    }
  }
}
BEGIN {
  for (n = 1; n < ARGC; n++) {
    file = ARGV[n]
    number = 0
    comment = 0
    raw = ""
    while (logical()) {
      pos = 1
      # A comment from the lines before ends as blanks would: a # after it
      # still begins a directive.
      if (comment) {
        if (!(pos = index(text, "*/"))) continue
        comment = 0
        pos += 2
      }
      if (raw == "") {
        blanks()
        if (!comment && substr(text, pos, 1) == "#") {
          pos++
          directive()
        }
      }
      code()
    }
    if (got < 0) {
      print "cannot read " file > "/dev/stderr"
      exit 2
    }
    close(file)
  }
}
AWK_END
status=0
includes=$(awk "$scan" "${files[@]}") || status=$?
if [ "$status" -ne 0 ]; then
  echo "check_includes.sh: reading the files failed (awk exit $status)" >&2
  exit 2
fi

folder_pattern=$(
  IFS='|'
  echo "${tool[*]}|${others[*]}"
)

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

while IFS=$'\t' read -r file line form path; do
  [ -n "$file" ] || continue
  where="$file:$line"
  top=${file%%/*}

  # The folder of the project an include names, if any.
  target=""
  case $form in
    '"')
      if [[ $path == */* ]]; then
        target=${path%%/*}
        if ! [[ $target =~ ^($folder_pattern)$ ]]; then
          broken "$where" "\"$path\" names no folder of the project (includes are written from the source folder)"
          continue
        fi
      fi
      ;;
    '<')
      if [[ $path == */* && ${path%%/*} =~ ^($folder_pattern)$ ]]; then
        target=${path%%/*}
      fi
      # Qt's headers are included as <QWidget>, <QtCore/...> and the like.
      if [[ $path =~ ^Q[A-Za-z] ]] && among "$top" "${tool[@]}" && [[ $file != platform/qt/* ]]; then
        broken "$where" "only platform/qt/ includes Qt"
      fi
      ;;
    *)
      broken "$where" "an include the check cannot read"
      continue
      ;;
  esac
  if [[ /$path/ == */./* || /$path/ == */../* ]]; then
    broken "$where" "\"$path\" goes through . or .. (includes are written from the source folder)"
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

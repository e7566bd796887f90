#!/usr/bin/env bash
# Holds the include rules of the README's layout: which folders a folder's
# files may include. A wrong include fails with the file, the line and the
# rule it breaks.
#
#   platform/   only platform/; Qt only in platform/qt/
#   link/       only link/ and platform/ (the ground of the wire)
#   resources/  only resources/ and platform/
#   presenters/ never replies/ (they stand below the reply side), and of
#               app/ only app/MainWindowState.h
#   the pages   (scenes/, libraries/, voice/, climate/, settings/) never
#               replies/: what they call of it is declared in link/
#   replies/    of app/ only app/MainWindowState.h (the main window's ids and
#               what the reply side reads and writes of the application)
#   the tool    Qt only in platform/qt/ (tests and benches of the view may)
#
# It reads the includes the compiler reads, not the text: every command of a
# configured build's compile database that compiles a file of the project
# (a unity source compiles its group's files) runs again as the preprocessor
# only, which writes out each include directive it meets in a file of the
# project, whatever its spelling (a comment or a line break inside it,
# "%:include", "#import", a macro), with the file and the line of its "#".
# The file each include names is found as the compiler finds it, through
# the search folders the compiler reports, and checked against the file it
# opened wherever it opened one. A C or C++ file of the folders below (.cpp,
# .cc, .cxx, .c, .h, .hh, .hpp, .hxx, .inc, .ipp) that no command reads is
# read on its own, with the command of a file beside it. A quoted include
# with a folder names a folder of the project (unknown folders fail), and no
# include goes through "." or "..". An include the compiler cannot find or
# read fails, and so does any error of the check's own (no compile database,
# a folder missing, a file the compiler opened elsewhere than it was found).
#
#   check_includes.sh <build folder> [<file>...]
#
# With files named (from the source folder, or absolute), only the commands
# that compile them are run, and a file no command compiles is read alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

error() {
  echo "check_includes.sh: $*" >&2
  exit 2
}

# The folders of the tool, and those of its tests, benches and fuzz targets.
tool=(platform link resources presenters scenes libraries voice climate settings replies app)
others=(tests bench fuzz)
folders=("${tool[@]}" "${others[@]}")

[ $# -ge 1 ] || error "usage: check_includes.sh <build folder> [<file>...]"
[ -d "$1" ] || error "no build folder $1"
build=$(cd "$1" && pwd)
shift
[ -f "$build/compile_commands.json" ] || error "no compile database in $build (configure it with CMake first)"
for folder in "${folders[@]}"; do
  [ -d "$root/$folder" ] || error "the folder $folder/ is missing"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/commands"
cmake -DDATABASE="$build/compile_commands.json" -DOUT="$work/commands" -P "$root/scripts/compile_commands.cmake" ||
  error "reading the compile commands of $build failed"
count=$(<"$work/commands/count")

# The C and C++ files of the project, and every file a search may find in
# the project's folders or the build folder (where generated headers are).
(cd "$root" && find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c' \
  -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' -o -name '*.ipp' \) -print) |
  sort >"$work/sources"
[ -s "$work/sources" ] || error "no C or C++ files found"
{
  find "${folders[@]/#/$root/}" -type f -print
  find "$build" -type f -print
} >"$work/existing"

folder_pattern=$(
  IFS='|'
  echo "${folders[*]}"
)

# The commands that compile a file of the project, each file with the first
# of them: a file alone borrows the command of a file beside it.
declare -A compiles=() command_of=()
project=()
for ((n = 0; n < count; n++)); do
  mapfile -t compiled <"$work/commands/$n.files"
  [ "${#compiled[@]}" -eq 1 ] || compiled=("${compiled[@]:1}")
  own=""
  for file in "${compiled[@]}"; do
    relative=${file#"$root"/}
    [[ $file == "$root"/* && ${relative%%/*} =~ ^($folder_pattern)$ ]] || continue
    own=1
    compiles[$relative]+="$n "
    [ -n "${command_of[${relative%/*}/]:-}" ] || command_of[${relative%/*}/]=$n
    [ -n "${command_of[${relative%%/*}]:-}" ] || command_of[${relative%%/*}]=$n
  done
  [ -z "$own" ] || project+=("$n")
done
[ "${#project[@]}" -gt 0 ] || error "the compile database of $build compiles no file of the project"

# borrowed <file>: the command a file no command compiles is read with.
borrowed() {
  local file=$1
  echo "${command_of[${file%/*}/]:-${command_of[${file%%/*}]:-${project[0]}}}"
}

# The includes of one command, or of a file alone with its flags, as the
# compiler reads them, one a line (a tab between the fields):
#   include  <file> <line> <form: " or <> <path as written> <file found>
#   read     <file>                 a file of the project it read
#   unread   <file> <line> <text>   a directive it cannot read
#   missing  <file> <line> <path>   an include the compiler did not find
#   failed   <file> <line> <message>  another error of the compiler's
#   differs  <file> <line> <path> <file found> <file opened>
# The file found is named from the source folder, or, for a header the build
# writes for a folder of the project, from the search folder that holds it;
# it is empty for any other file. Any other trouble ends it with exit 3.
# It reads the output with scripts/preprocessed.awk.
read -r -d '' directives <<'AWK_END' || true
function under(path, folder) { return index(path, folder "/") == 1 }
function within(folder) { return folder == root || under(folder, root) || folder == build || under(folder, build) }
function project(path,   relative) {
  if (!under(path, root) || under(path, build)) return 0
  relative = substr(path, length(root) + 2)
  return relative ~ ("^(" folders ")/")
}
# A file outside the project and the build folder, asked of the system once.
function exists(path) {
  if (!(path in asked)) asked[path] = system("test -f '" path "'") == 0
  return asked[path]
}
# The file an include finds, searched in `list` from its `first` folder: its
# whole path into `found`, its name as the check reports it returned; "" for
# a file outside the project and the build folder, "-" for none found.
function search(path, list, first, last,   i, candidate) {
  for (i = first; i <= last; i++) {
    candidate = norm(path, dirs[list, i])
    if (candidate in have) {
      found = candidate
      if (under(candidate, root) && !under(candidate, build)) return substr(candidate, length(root) + 2)
      # A header the build writes stands for the folder it is written for.
      candidate = substr(candidate, length(dirs[list, i]) + 2)
      return candidate ~ ("^(" folders ")/") ? candidate : ""
    }
    if (!inside[list, i] && (!later[list, i] || exists(candidate))) {
      found = ""
      return ""
    }
  }
  return "-"
}
function resolve(form, path, includer) {
  if (substr(path, 1, 1) == "/") {
    found = norm(path, "")
    return project(found) ? substr(found, length(root) + 2) : ""
  }
  if (form == "\"") {
    dirs["q", 0] = includer
    sub(/\/[^\/]*$/, "", dirs["q", 0])
    return search(path, "q", 0, quoted)
  }
  return search(path, "a", 1, angled)
}
function field(text) { gsub(/[\t\n]/, " ", text); return text }
BEGIN {
  while ((got = getline name < existing) > 0) have[name]
  if (got < 0) { print "cannot read " existing > "/dev/stderr"; exit 3 }
  # The search folders the compiler reports: those of quoted includes first,
  # then those of both forms.
  list = ""
  while ((got = getline text < errors) > 0) {
    if (text == "#include \"...\" search starts here:") { list = "q"; continue }
    if (text == "#include <...> search starts here:") { list = "a"; continue }
    if (text == "End of search list.") { list = "done"; continue }
    if ((list == "q" || list == "a") && sub(/^ /, "", text)) {
      sub(/ \(framework directory\)$/, "", text)
      n = list == "q" ? ++quoted : ++angled
      dirs[list, n] = norm(text, folder)
      continue
    }
    # The compiler's errors, at their file and line.
    if (match(text, /:[0-9]+:[0-9]+: (fatal )?error: /)) {
      file = norm(substr(text, 1, RSTART - 1), folder)
      line = substr(text, RSTART + 1)
      sub(/:.*$/, "", line)
      message = substr(text, RSTART + RLENGTH)
      if (!project(file)) { print "error outside the project: " text > "/dev/stderr"; exit 3 }
      file = substr(file, length(root) + 2)
      if (match(message, /: No such file or directory$/))
        print "missing\t" file "\t" line "\t" field(substr(message, 1, RSTART - 1))
      else print "failed\t" file "\t" line "\t" field(message)
    }
  }
  if (got < 0 || list != "done") { print "no search folders in " errors > "/dev/stderr"; exit 3 }
  # The quoted form searches the includer's folder, its own folders, then
  # those of both. A folder outside the project and the build folder ends a
  # search unless one of those follows it.
  for (i = 1; i <= angled; i++) dirs["q", quoted + i] = dirs["a", i]
  quoted += angled
  inside["q", 0] = 1
  split("q a", lists, " ")
  for (l = 1; l <= 2; l++) {
    list = lists[l]
    any = 0
    for (i = list == "q" ? quoted : angled; i >= 1; i--) {
      later[list, i] = any
      inside[list, i] = within(dirs[list, i])
      if (inside[list, i]) any = 1
    }
    later[list, 0] = any
  }
  pending = 0
}
{
  if (marked(folder)) {
    if (entering && pending) {
      if (pendingFound == "" ? project(source) || under(source, build) : pendingFound != source)
        print "differs\t" pendingLine "\t" (pendingFound == "" ? "(outside the project)" : pendingFound) "\t" source
    }
    if (entering || returning) pending = 0
    mine = project(source)
    if (mine) print "read\t" substr(source, length(root) + 2)
    if (source == main) seen = 1
    next
  }
  pending = 0
  if (!mine || $0 !~ /^#[ \t]*(include|include_next|import)[ \t"<]/) next
  text = $0
  sub(/[ \t]*\/\* clang -E -dI \*\/$/, "", text)
  file = substr(source, length(root) + 2)
  if (!match(text, /^#[ \t]*(include|include_next|import)[ \t]*("[^"]*"|<[^>]*>)[ \t]*$/)) {
    print "unread\t" file "\t" line "\t" field(text)
    next
  }
  path = text
  sub(/^#[ \t]*(include|include_next|import)[ \t]*/, "", path)
  sub(/[ \t]*$/, "", path)
  form = substr(path, 1, 1) == "<" ? "<" : "\""
  path = substr(path, 2, length(path) - 2)
  named = resolve(form, path, source)
  if (named == "-") next
  print "include\t" file "\t" line "\t" form "\t" path "\t" named
  pending = 1
  pendingFound = found
  pendingLine = file "\t" line "\t" path
}
END {
  if (main != "" && !seen && !failed) { print "the compiler never read " main > "/dev/stderr"; exit 3 }
}
AWK_END

# preprocess <job> <command> [<file>]: the includes of what the command
# compiles, or of <file> alone with its flags, into $work/read.<job>.tsv;
# trouble of the job's own into $work/read.<job>.error.
preprocess() {
  local job=$1 n=$2 file=${3:-} folder source status=0 main
  local -a command arguments
  mapfile -t command <"$work/commands/$n.command"
  folder=${command[0]}
  source=$(head -n 1 "$work/commands/$n.files")
  arguments=("${command[@]:1}")
  if [ -n "$file" ]; then
    main=$root/$file
    arguments+=(-x c++ "$main")
  else
    main=$source
    arguments+=("$source")
  fi
  # Written to its output, not into a file the compiler would remove on an
  # error, so that the includes before the error are read as well.
  (cd "$folder" && "${arguments[@]}" -E -dI -v -w) >"$work/read.$job.i" \
    2>"$work/read.$job.err" || status=$?
  if ! awk -v root="$root" -v build="$build" -v folder="$folder" -v folders="$folder_pattern" \
    -v existing="$work/existing" -v errors="$work/read.$job.err" -v main="$main" -v failed="$status" \
    -f "$root/scripts/preprocessed.awk" -f "$work/directives.awk" "$work/read.$job.i" >"$work/read.$job.tsv" \
    2>"$work/read.$job.awk"; then
    {
      echo "reading the includes of $main failed:"
      head -n 5 "$work/read.$job.awk"
    } >"$work/read.$job.error"
  elif [ "$status" -ne 0 ] && ! grep -qE '^(missing|failed)	' "$work/read.$job.tsv"; then
    {
      echo "the compiler failed on $main (exit $status):"
      grep -vE '^ |^[A-Z_]+=|^(Using|Target|Configured|Thread|Supported|gcc|clang|ignoring|#include|End of)' \
        "$work/read.$job.err" | head -n 10
    } >"$work/read.$job.error"
  fi
  rm -f "$work/read.$job.i"
}
printf '%s\n' "$directives" >"$work/directives.awk"
export work root build folder_pattern
export -f preprocess

# run <task>...: each task "<job> <command> [<file>]", side by side; every
# job's trouble of its own ends the check.
run() {
  printf '%s\n' "$@" | xargs -L 1 -P "$(nproc)" bash -c 'preprocess "$@"' _ || error "running the compiler failed"
  local task job
  for task in "$@"; do
    job=${task%% *}
    [ ! -f "$work/read.$job.error" ] || error "$(cat "$work/read.$job.error")"
    [ -f "$work/read.$job.tsv" ] || error "no includes read by job $job"
  done
}

tasks=()
if [ $# -eq 0 ]; then
  for n in "${project[@]}"; do tasks+=("c$n $n"); done
  run "${tasks[@]}"
  # The files no command read, each alone.
  tasks=()
  while read -r file; do
    tasks+=("f${#tasks[@]} $(borrowed "$file") $file")
  done < <(grep -hE '^read	' "$work"/read.*.tsv | cut -f 2 | sort -u | comm -13 - "$work/sources")
  [ "${#tasks[@]}" -eq 0 ] || run "${tasks[@]}"
else
  declare -A chosen=()
  for file in "$@"; do
    [[ $file != "$root"/* ]] || file=${file#"$root"/}
    grep -qxF -- "$file" "$work/sources" || error "$file is no C or C++ file of the project's folders"
    if [ -n "${compiles[$file]:-}" ]; then
      for n in ${compiles[$file]}; do chosen[c$n]="c$n $n"; done
    else
      chosen[f$file]="f${#chosen[@]} $(borrowed "$file") $file"
    fi
  done
  tasks=("${chosen[@]}")
  run "${tasks[@]}"
fi
sort -u "$work"/read.*.tsv | grep -vE '^read	' >"$work/includes" || true
if grep -qE '^differs	' "$work/includes"; then
  grep -E '^differs	' "$work/includes" | head -n 5 |
    awk -F'\t' '{ printf "%s:%s: \"%s\" found as %s, where the compiler opened %s\n", $2, $3, $4, $5, $6 }' >&2
  error "the check finds a file elsewhere than the compiler"
fi

# What it finds, each once, in the order of the files and their lines: a
# file read by several commands is found by each.
: >"$work/broken"
broken() { echo "$1: $2" >>"$work/broken"; }

# among <folder> <folders...>: true when the first is one of the others.
among() {
  local target=$1 allowed
  shift
  for allowed in "$@"; do
    [ "$target" = "$allowed" ] && return 0
  done
  return 1
}

# qt <path>: true for a path as written that names a header of Qt
# (<QWidget>, <QtCore/...> and the like).
qt() { [[ $1 =~ ^Q[A-Za-z] ]]; }

while IFS=$'\t' read -r kind file line form path found; do
  [ -n "$kind" ] || continue
  where="$file:$line"
  top=${file%%/*}
  case $kind in
    unread)
      broken "$where" "an include the check cannot read: $form"
      continue
      ;;
    failed)
      broken "$where" "the compiler cannot read it: $form"
      continue
      ;;
    missing)
      # The compiler names only the path as written.
      path=$form
      form='?'
      ;;
  esac
  if qt "$path" && among "$top" "${tool[@]}" && [[ $file != platform/qt/* ]]; then
    broken "$where" "only platform/qt/ includes Qt"
    continue
  fi
  if [[ $form != '<' && $path == */* && ! ${path%%/*} =~ ^($folder_pattern)$ ]]; then
    broken "$where" "\"$path\" names no folder of the project (includes are written from the source folder)"
    continue
  fi
  if [[ /$path/ == */./* || /$path/ == */../* ]]; then
    broken "$where" "\"$path\" goes through . or .. (includes are written from the source folder)"
    continue
  fi
  if [ "$kind" = missing ]; then
    broken "$where" "\"$path\": the compiler finds no such file (one the build writes is there once it is built)"
    continue
  fi
  [ -n "$found" ] || continue
  target=${found%%/*}
  if ! [[ $target =~ ^($folder_pattern)$ ]]; then
    broken "$where" "\"$path\" is $found, in no folder of the project"
    continue
  fi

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
      [ "$target" != app ] || [ "$found" = app/MainWindowState.h ] ||
        broken "$where" "presenters/ include of app/ only app/MainWindowState.h"
      ;;
    replies)
      [ "$target" != app ] || [ "$found" = app/MainWindowState.h ] ||
        broken "$where" "replies/ include of app/ only app/MainWindowState.h"
      ;;
    scenes | libraries | voice | climate | settings)
      [ "$target" != replies ] || broken "$where" "the pages ($top/) include no header of replies/"
      ;;
  esac
done <"$work/includes"

if [ -s "$work/broken" ]; then
  sort -t: -k1,1 -k2,2n -k3 -u "$work/broken"
  echo "include rules broken (scripts/check_includes.sh)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Holds what compiling files together (cmake/CompileTogether.cmake) must not
# change: a file of a unity group means in its group what it means alone. It
# reads the groups of a configured build folder from what the build compiles
# (its compile database and unity sources), so every group and every file the
# build holds is checked, and fails with the file, the line and the rule:
#
#   alone       every file of a group compiles on its own, with its target's
#               command: a header it forgot, that a file before it includes,
#               fails here;
#   file-local  a name a file keeps to itself (in an unnamed namespace,
#               `static`, a constant) is declared at file scope by no other
#               file of its group: the group shares one file scope, where an
#               overload of the other file's function is no error, and a call
#               in one file reaches the other's;
#   using       no two files of a group declare one name by `using` of two
#               different things, and a `using namespace` at file scope
#               reaches only files after it that use that namespace as well.
#
# The names come from clang-query, reading each group as the build compiles
# it. Any error of its own (no compile database, no group, a tool missing, a
# group clang cannot read, an answer it cannot read) fails the check as well.
#
#   check_groups.sh <build folder> [<file>...]
#
# With files named (from the source folder, or absolute), only the groups
# that hold them are checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

error() {
  echo "check_groups.sh: $*" >&2
  exit 2
}

[ $# -ge 1 ] || error "usage: check_groups.sh <build folder> [<file>...]"
[ -d "$1" ] || error "no build folder $1"
build=$(cd "$1" && pwd)
shift
[ -f "$build/compile_commands.json" ] || error "no compile database in $build (configure it with CMake first)"
command -v clang-query >/dev/null || error "clang-query is missing (Debian: clang-tools)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/groups"
cmake -DDATABASE="$build/compile_commands.json" -DOUT="$work/groups" -DGROUPS_ONLY=ON -P "$root/scripts/compile_commands.cmake" ||
  error "reading the groups of $build failed"
count=$(<"$work/groups/count")
[ "$count" -gt 0 ] || error "$build compiles no files together (configured with -DVELMORA_UNITY=OFF?)"

# The groups to check: all, or those holding the files named.
groups=()
if [ $# -eq 0 ]; then
  for ((n = 0; n < count; n++)); do groups+=("$n"); done
else
  declare -A chosen=()
  for file in "$@"; do
    [[ $file == /* ]] || file=$root/$file
    found=""
    for ((n = 0; n < count; n++)); do
      if tail -n +2 "$work/groups/$n.files" | grep -qxF -- "$file"; then
        chosen[$n]=1
        found=1
      fi
    done
    [ -n "$found" ] || error "$file is in no group of $build"
  done
  groups=("${!chosen[@]}")
fi

# The arguments of group $1's compile command for one file alone: without
# the unity source, the object and its dependency file; into $arguments.
arguments_of() {
  local n=$1 skip="" argument source removed=0
  local -a command
  mapfile -t command <"$work/groups/$n.command"
  source=$(head -n 1 "$work/groups/$n.files")
  arguments=()
  for argument in "${command[@]:1}"; do
    if [ -n "$skip" ]; then
      skip=""
      continue
    fi
    case $argument in
      -o | -MF | -MT | -MQ) skip=1 ;;
      -c | -MD | -MMD) ;;
      "$source") removed=1 ;;
      *) arguments+=("$argument") ;;
    esac
  done
  [ "$removed" -eq 1 ]
}

# alone <group> <file index>: the file compiled on its own by the build's
# compiler, for the syntax only.
alone() {
  local n=$1 i=$2 status=0 folder file
  local -a arguments files
  folder=$(head -n 1 "$work/groups/$n.command")
  mapfile -t files <"$work/groups/$n.files"
  file=${files[$i]}
  if ! arguments_of "$n"; then
    echo "the command of ${files[0]} does not name it" >"$work/alone.$n.$i.error"
    return
  fi
  (cd "$folder" && "${arguments[@]}" -fsyntax-only "$file") >"$work/alone.$n.$i.out" 2>&1 || status=$?
  echo "$status" >"$work/alone.$n.$i.status"
}

# names <group>: clang-query over the group as one translation unit, the
# way the build compiles it: first the file-local names of its files at
# namespace scope, then every name they declare there.
names() {
  local n=$1 status=0 folder source argument forced=0 pattern file
  local -a arguments files clang_arguments
  folder=$(head -n 1 "$work/groups/$n.command")
  mapfile -t files <"$work/groups/$n.files"
  source=${files[0]}
  if ! arguments_of "$n"; then
    echo "the command of $source does not name it" >"$work/names.$n.error"
    return
  fi
  # The compiler goes; a header forced in stays, through a header of its own:
  # clang would take the precompiled one beside it, which is GCC's.
  clang_arguments=()
  local next_forced=""
  for argument in "${arguments[@]:1}"; do
    if [ -n "$next_forced" ]; then
      forced=$((forced + 1))
      printf '#include "%s"\n' "$argument" >"$work/forced.$n.$forced.h"
      clang_arguments+=("$work/forced.$n.$forced.h")
      next_forced=""
      continue
    fi
    case $argument in
      -include) next_forced=1 ;;
      -Winvalid-pch) continue ;;
    esac
    clang_arguments+=("$argument")
  done
  pattern=""
  for file in "${files[@]:1}"; do
    if [[ ! $file =~ ^[A-Za-z0-9_./+-]+$ ]]; then
      echo "cannot match the path $file" >"$work/names.$n.error"
      return
    fi
    file=${file//./[.]}
    pattern+="${pattern:+|}${file//+/[+]}"
  done
  local scope='hasDeclContext(anyOf(translationUnitDecl(), namespaceDecl()))'
  local declared="unless(namespaceDecl()), unless(isImplicit()), unless(isInstantiated()),
    unless(functionDecl(isExplicitTemplateSpecialization())), unless(varDecl(isExplicitTemplateSpecialization())),
    unless(cxxRecordDecl(isExplicitTemplateSpecialization())), unless(hasParent(friendDecl())), unless(parmVarDecl()),
    unless(templateTypeParmDecl()), unless(nonTypeTemplateParmDecl()), unless(templateTemplateParmDecl()),
    isExpansionInFileMatching(\"^($pattern)\$\")"
  (cd "$folder" && clang-query -c "enable output diag" -c "enable output dump" \
    -c "match namedDecl($scope, $declared, unless(hasExternalFormalLinkage()))" \
    -c "match namedDecl($scope, $declared)" \
    "$source" -- "${clang_arguments[@]}" -w) >"$work/names.$n.out" 2>"$work/names.$n.err" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/names.$n.err" ]; then
    {
      echo "clang-query could not read $source (exit $status):"
      head -n 20 "$work/names.$n.err"
      [ "$status" -eq 0 ] || head -n 5 "$work/names.$n.out"
    } >"$work/names.$n.error"
    return
  fi
  echo 0 >"$work/names.$n.status"
}

# The answer of clang-query, one line per declaration: the query (L the
# file-local names, D all), the file, the line, the kind, the name and what a
# `using` names. A line it cannot read fails.
read -r -d '' read_answer <<'EOF' || true
# The index just past the group of brackets that s opens.
function past(s,   i, depth, c) {
  depth = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "<") depth++
    else if (c == ">" && --depth == 0) return i + 1
  }
  return 0
}
BEGIN { query = "L" }
/^[0-9]+ match(es)?\.$/ { if (query == "L") query = "D"; else query = "end"; next }
/: note: "root" binds here$/ {
  where = $0
  sub(/: note: "root" binds here$/, "", where)
  line = where; sub(/:[0-9]+$/, "", line); sub(/^.*:/, "", line)
  file = where; sub(/:[0-9]+:[0-9]+$/, "", file)
  next
}
/^Binding for "root":$/ { dump = 1; next }
dump {
  dump = 0
  s = $0
  kind = $1
  if (kind !~ /Decl$/ || file == "") { print "cannot read: " $0 > "/dev/stderr"; exit 3 }
  sub(/^[A-Za-z]+ 0x[0-9a-f]+ /, "", s)
  while (s ~ /^(prev|parent) 0x[0-9a-f]+ /) sub(/^(prev|parent) 0x[0-9a-f]+ /, "", s)
  # The range, then the place of the name.
  if (substr(s, 1, 1) != "<" || !(at = past(s))) { print "cannot read: " $0 > "/dev/stderr"; exit 3 }
  s = substr(s, at + 1)
  if (substr(s, 1, 1) == "<") {
    if (!(at = past(s))) { print "cannot read: " $0 > "/dev/stderr"; exit 3 }
    s = substr(s, at); sub(/^:[0-9]+:[0-9]+/, "", s); sub(/^ /, "", s)
  } else sub(/^[^ ]+ ?/, "", s)
  if (substr(s, 1, 10) == "<Spelling=") { at = past(s); s = substr(s, at + 1) }
  while (s ~ /^(implicit|used|referenced|invalid|imported|hidden|constexpr|struct|class|union|enum|typename) /)
    sub(/^[a-z]+ /, "", s)
  target = ""
  if (kind == "UsingDirectiveDecl") {
    name = s
    if (!sub(/^Namespace 0x[0-9a-f]+ '/, "", name)) { print "cannot read: " $0 > "/dev/stderr"; exit 3 }
    sub(/'.*$/, "", name)
  } else {
    name = s; sub(/ .*$/, "", name)
    if (kind == "UsingDecl") { target = name; sub(/^::/, "", target); sub(/^.*::/, "", name) }
  }
  if (name == "") { print "cannot read: " $0 > "/dev/stderr"; exit 3 }
  print query "\t" file "\t" line "\t" kind "\t" name "\t" target
  file = ""
}
END { if (query != "end") { print "the answer ends early" > "/dev/stderr"; exit 3 } }
EOF

# The rules over one group's declarations, its files first in their order.
read -r -d '' rules <<'EOF' || true
function short(path) { return index(path, root) == 1 ? substr(path, length(root) + 1) : path }
BEGIN {
  alias["UsingDecl"]; alias["UsingEnumDecl"]; alias["TypeAliasDecl"]; alias["TypedefDecl"]
  alias["TypeAliasTemplateDecl"]; alias["NamespaceAliasDecl"]; alias["UsingDirectiveDecl"]
}
# First the files of the group in their order, then the declarations.
FNR == NR { order[$0] = FNR; next }
$1 == "L" && !($4 in alias) { if (!(($5, $2) in local)) local[$5, $2] = $3 }
$1 == "D" && $4 != "UsingDirectiveDecl" { if (!(($5, $2) in declared)) declared[$5, $2] = $3 }
$1 == "D" && $4 == "UsingDecl" { if (!(($5, $2) in using)) { using[$5, $2] = $6; usingAt[$5, $2] = $3 } }
$1 == "D" && $4 == "UsingDirectiveDecl" { if (!(($5, $2) in directive)) directive[$5, $2] = $3 }
END {
  # A name file-local in both files is told once, at the later one.
  for (key in local) {
    split(key, k, SUBSEP)
    for (g in order)
      if (g != k[2] && ((k[1], g) in declared) && !(((k[1], g) in local) && order[g] > order[k[2]]))
        printf "%s:%s: %s is file-local here, and %s:%s of its group declares it as well: the group shares one file scope, where a call may reach the other's\n", short(k[2]), local[key], k[1], short(g), declared[k[1], g]
  }
  for (key in using) {
    split(key, k, SUBSEP)
    for (g in order)
      if (order[g] > order[k[2]] && ((k[1], g) in using) && using[k[1], g] != using[key])
        printf "%s:%s: using %s, and %s:%s of its group using %s: one name of the group's file scope for two things\n", short(k[2]), usingAt[key], using[key], short(g), usingAt[k[1], g], using[k[1], g]
  }
  for (key in directive) {
    split(key, k, SUBSEP)
    for (g in order)
      if (order[g] > order[k[2]] && !((k[1], g) in directive))
        printf "%s:%s: using namespace %s reaches %s, after it in its group, which does not use %s\n", short(k[2]), directive[key], k[1], short(g), k[1]
  }
}
EOF

export work
export -f arguments_of alone names

# The groups' names first, the longest jobs, then every file alone.
tasks=()
for n in "${groups[@]}"; do tasks+=("names $n"); done
for n in "${groups[@]}"; do
  members=$(($(wc -l <"$work/groups/$n.files") - 1))
  for ((i = 1; i <= members; i++)); do tasks+=("alone $n $i"); done
done
printf '%s\n' "${tasks[@]}" | xargs -L 1 -P "$(nproc)" bash -c '"$@"' _ ||
  error "running the jobs failed"

failed=0
relative() {
  local path=$1
  echo "${path#"$root"/}"
}

for n in "${groups[@]}"; do
  mapfile -t files <"$work/groups/$n.files"
  if [ -f "$work/names.$n.error" ]; then
    cat "$work/names.$n.error" >&2
    error "the names of the group of $(relative "${files[1]}") could not be read"
  fi
  [ -f "$work/names.$n.status" ] || error "no names of the group of $(relative "${files[1]}")"
  for ((i = 1; i < ${#files[@]}; i++)); do
    [ ! -f "$work/alone.$n.$i.error" ] || error "$(cat "$work/alone.$n.$i.error")"
    [ -f "$work/alone.$n.$i.status" ] || error "$(relative "${files[i]}") was not compiled on its own"
    if [ "$(<"$work/alone.$n.$i.status")" -ne 0 ]; then
      echo "$(relative "${files[i]}"): does not compile on its own (in its group a file before it hides what it misses):"
      grep -E 'error' "$work/alone.$n.$i.out" | head -n 10 | sed "s|$root/||g; s/^/    /"
      failed=1
    fi
  done

  status=0
  awk "$read_answer" "$work/names.$n.out" >"$work/names.$n.tsv" || status=$?
  [ "$status" -eq 0 ] || error "reading the names of the group of $(relative "${files[1]}") failed"
  printf '%s\n' "${files[@]:1}" >"$work/order.$n"
  findings=$(awk -F'\t' -v root="$root/" "$rules" "$work/order.$n" "$work/names.$n.tsv") ||
    error "applying the rules to the group of $(relative "${files[1]}") failed"
  if [ -n "$findings" ]; then
    sort <<<"$findings"
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "files compiled together broken (scripts/check_groups.sh)" >&2
  exit 1
fi

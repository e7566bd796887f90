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
#               `static`, a constant) is declared in its namespace by no
#               other file of its group: the group shares one file scope,
#               where an overload of the other file's function is no error,
#               and a call in one file reaches the other's;
#   hidden      no file uses a name another file of its group keeps to
#               itself: alone it would find another (a header's, or its own),
#               and in the group it finds the one before it, a constant of
#               a namespace hiding the header's of the namespace around it;
#   macro       a file of a group undefines, by its end, every macro it
#               defines: the files after it would expand it;
#   using       no two files of a group declare one name by `using` of two
#               different things, and a `using namespace` at file scope
#               reaches only files after it that use that namespace as well.
#
# The names, their namespaces and their uses come from clang-query, the
# macros from the build's preprocessor, each reading the group as the build
# compiles it. Any error of its own (no compile database, no group, a tool
# missing, a group clang cannot read, an answer it cannot read, a group of
# which it reads no declaration) fails the check as well.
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
cmake -DDATABASE="$build/compile_commands.json" -DOUT="$work/groups" -DGROUPS_ONLY=ON \
  -P "$root/scripts/compile_commands.cmake" || error "reading the groups of $build failed"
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

# command_of <group>: the folder the group's command runs in into $folder,
# the compiler and its arguments, without the unity source, into $arguments.
command_of() {
  local -a command
  mapfile -t command <"$work/groups/$1.command"
  folder=${command[0]}
  arguments=("${command[@]:1}")
}

# alone <group> <file index>: the file compiled on its own by the build's
# compiler, for the syntax only.
alone() {
  local n=$1 i=$2 status=0 folder file
  local -a arguments files
  command_of "$n"
  mapfile -t files <"$work/groups/$n.files"
  file=${files[$i]}
  (cd "$folder" && "${arguments[@]}" -fsyntax-only "$file") >"$work/alone.$n.$i.out" 2>&1 || status=$?
  echo "$status" >"$work/alone.$n.$i.status"
}

# names <group>: clang-query over the group as one translation unit, the
# way the build compiles it: the file-local names of its files at namespace
# scope (an unscoped enumeration's values among them), every name they
# declare there, their declarations at file scope whole (for the namespaces
# they stand in), and last where they use a file-local name of the group,
# by name and by type.
names() {
  local n=$1 status=0 folder source argument forced=0 pattern file
  local -a arguments files clang_arguments
  command_of "$n"
  mapfile -t files <"$work/groups/$n.files"
  source=${files[0]}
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
  local namespaces='anyOf(translationUnitDecl(), namespaceDecl())'
  local scope="anyOf(hasDeclContext($namespaces), enumConstantDecl(hasDeclContext(enumDecl(unless(isScoped()),
    hasDeclContext($namespaces)))))"
  # The file of a node is matched last: asked of every node of the headers
  # it costs more than all the rest.
  local in_group="isExpansionInFileMatching(\"^($pattern)\$\")"
  local local_name="namedDecl($scope, unless(hasExternalFormalLinkage()), unless(isImplicit()), $in_group).bind(\"decl\")"
  local declared="unless(namespaceDecl()), unless(isImplicit()), unless(isInstantiated()),
    unless(functionDecl(isExplicitTemplateSpecialization())), unless(varDecl(isExplicitTemplateSpecialization())),
    unless(cxxRecordDecl(isExplicitTemplateSpecialization())), unless(hasParent(friendDecl())), unless(parmVarDecl()),
    unless(templateTypeParmDecl()), unless(nonTypeTemplateParmDecl()), unless(templateTemplateParmDecl()),
    $in_group"
  (cd "$folder" && clang-query -c "enable output diag" -c "enable output dump" \
    -c "match namedDecl($scope, $declared, unless(hasExternalFormalLinkage()))" \
    -c "match namedDecl($scope, $declared)" \
    -c "match namedDecl(hasDeclContext(translationUnitDecl()), unless(isImplicit()), $in_group)" \
    -c "disable output dump" \
    -c "match declRefExpr(to($local_name), $in_group)" \
    -c "match typeLoc(loc(qualType(hasDeclaration($local_name))), $in_group)" \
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

# macros <group>: the build's preprocessor over the group, writing out every
# macro defined and undefined (-dD): those a file of the group leaves
# defined at its end.
macros() {
  local n=$1 status=0 folder source
  local -a arguments files
  command_of "$n"
  mapfile -t files <"$work/groups/$n.files"
  source=${files[0]}
  (cd "$folder" && "${arguments[@]}" -E -dD -w "$source") >"$work/macros.$n.i" 2>"$work/macros.$n.err" || status=$?
  if [ "$status" -ne 0 ]; then
    {
      echo "the preprocessor could not read $source (exit $status):"
      head -n 20 "$work/macros.$n.err"
    } >"$work/macros.$n.error"
  elif ! awk -v folder="$folder" -v group="$work/groups/$n.files" -f "$root/scripts/preprocessed.awk" \
    -f "$work/macros.awk" "$work/macros.$n.i" >"$work/macros.$n.tsv" 2>"$work/macros.$n.awk"; then
    {
      echo "reading the macros of $source failed:"
      head -n 5 "$work/macros.$n.awk"
    } >"$work/macros.$n.error"
  fi
  rm -f "$work/macros.$n.i"
}

# The macros a file of the group leaves defined, one a line: M, the file,
# the line and the name. It reads the output with scripts/preprocessed.awk.
read -r -d '' read_macros <<'EOF' || true
BEGIN {
  while ((got = getline name < group) > 0)
    if (++count == 1) unity = norm(name, folder)
    else member[norm(name, folder)]
  if (got < 0 || count < 2) { print "cannot read " group > "/dev/stderr"; exit 3 }
}
# What a file of the group left defined, when the compiler comes back from
# it to the unity source.
function ended(file,   name) {
  for (name in defined)
    if (definedIn[name] == file) {
      print "M\t" file "\t" defined[name] "\t" name
      delete defined[name]
    }
}
{
  if (marked(folder)) {
    if (entering && source in member) {
      read[source]
      last = source
    }
    if (returning && source == unity && last != "") ended(last)
    next
  }
  if (!(source in member) || $0 !~ /^#(define|undef) /) next
  name = $2
  sub(/\(.*$/, "", name)
  if ($1 == "#define") {
    defined[name] = line
    definedIn[name] = source
  } else delete defined[name]
}
END {
  if (last != "") ended(last)
  for (file in member)
    if (!(file in read)) { print "the preprocessor never read " file > "/dev/stderr"; exit 3 }
}
EOF

# The answer of clang-query, one line per declaration or use, a tab between
# the fields:
#   L or D  the file, the line, the column, the kind, the name and what a
#           `using` names: a file-local name (L), any name declared (D)
#   N       the file, the namespace (::a::b, empty for the global one; an
#           unnamed or inline namespace is that of the namespace around
#           it) and the name of each declaration at namespace scope; of a
#           definition outside its namespace, the one its qualifier names
#   U       the file and the line of a use of a file-local name, then the
#           file, the line and the column of its declaration
# A line it cannot read fails.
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
function unreadable() {
  print "cannot read: " $0 > "/dev/stderr"
  exit 3
}
# The first line of a declaration's dump, s without the tree before it:
# into kind, name (empty for an unnamed namespace or type, and for what is
# no name: a static_assert), target (what a `using` names), implicit,
# inline, scoped (an enumeration whose values need its name) and elsewhere
# (declared in another namespace than the one it stands in: a definition
# of replies::f at file scope).
function declaration(s,   at, word) {
  kind = s
  sub(/ .*$/, "", kind)
  if (kind !~ /Decl$/) unreadable()
  sub(/^[A-Za-z]+ 0x[0-9a-f]+ /, "", s)
  elsewhere = 0
  while (match(s, /^(prev|parent) 0x[0-9a-f]+ /)) {
    if (substr(s, 1, 6) == "parent") elsewhere = 1
    s = substr(s, RLENGTH + 1)
  }
  # The range, then the place of the name.
  if (substr(s, 1, 1) != "<" || !(at = past(s))) unreadable()
  s = substr(s, at + 1)
  if (substr(s, 1, 1) == "<") {
    if (!(at = past(s))) unreadable()
    s = substr(s, at)
    sub(/^:[0-9]+:[0-9]+/, "", s)
    sub(/^ /, "", s)
  } else sub(/^[^ ]+ ?/, "", s)
  if (substr(s, 1, 10) == "<Spelling=") {
    at = past(s)
    s = substr(s, at + 1)
  }
  implicit = scoped = 0
  while (match(s, /^(implicit|used|referenced|invalid|imported|hidden|constexpr|struct|class|union|enum|typename) /)) {
    word = substr(s, 1, RLENGTH - 1)
    if (word == "implicit") implicit = 1
    if (kind == "EnumDecl" && (word == "class" || word == "struct")) scoped = 1
    s = substr(s, RLENGTH + 1)
  }
  target = ""
  inline = 0
  if (kind == "UsingDirectiveDecl") {
    name = s
    if (!sub(/^Namespace 0x[0-9a-f]+ '/, "", name)) unreadable()
    sub(/'.*$/, "", name)
  } else if (kind == "NamespaceDecl") {
    name = s
    inline = sub(/ ?inline$/, "", name)
    if (name ~ / /) unreadable()
  } else {
    name = s
    sub(/ .*$/, "", name)
    if (kind == "UsingDecl") {
      target = name
      sub(/^::/, "", target)
      sub(/^.*::/, "", name)
    }
  }
}
# The namespace a definition's qualifier names from the file scope, on the
# line of source s where it begins: "::replies" for replies::f; "-" when s
# does not show it.
function qualifier(s, name,   at, rest, after, before) {
  rest = s
  while ((at = index(rest, "::" name)) > 0) {
    after = substr(rest, at + 2 + length(name), 1)
    if (after !~ /[A-Za-z0-9_]/) {
      before = substr(rest, 1, at - 1)
      if (match(before, /([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$/)) return "::" substr(before, RSTART)
      return ""
    }
    rest = substr(rest, at + 2)
  }
  return "-"
}
BEGIN {
  split("L D N U U", queries, " ")
  q = 1
}
# The line of source a note shows under it.
shown != "" {
  source[shown] = $0
  shown = ""
  next
}
# The end of a match: a use, with the declaration it names.
function matched() {
  if (queries[q] == "U" && ("root" in bound)) {
    if (!("decl" in bound)) unreadable()
    split(bound["root"], use, "\t")
    print "U\t" use[1] "\t" use[2] "\t" bound["decl"]
  }
  delete bound
}
/^[0-9]+ match(es)?\.$/ {
  matched()
  q++
  next
}
/^Match #[0-9]+:$/ {
  matched()
  next
}
/: note: "[a-z]+" binds here$/ {
  if (q > 5) unreadable()
  where = $0
  sub(/: note: "[a-z]+" binds here$/, "", where)
  binding = $0
  sub(/" binds here$/, "", binding)
  sub(/^.*"/, "", binding)
  # file:line:column, a tab between them.
  if (!match(where, /:[0-9]+:[0-9]+$/)) unreadable()
  bound[binding] = substr(where, 1, RSTART - 1) "\t" substr(where, RSTART + 1)
  sub(/:/, "\t", bound[binding])
  shown = binding
  next
}
/^Binding for "root":$/ {
  if (!("root" in bound) || queries[q] == "U") unreadable()
  dump = 1
  depth = 0
  next
}
dump && /^$/ {
  dump = 0
  next
}
dump {
  split(bound["root"], at, "\t")
  if (depth++ == 0) {
    declaration($0)
    if (name == "" && kind != "NamespaceDecl" && !implicit) unreadable()
    if (queries[q] != "N") {
      print queries[q] "\t" at[1] "\t" at[2] "\t" at[3] "\t" kind "\t" name "\t" target
      # The namespace of a definition that stands outside it: the query of
      # the file scope finds it in none.
      if (elsewhere && (scope = qualifier(source["root"], name)) != "-") print "N\t" at[1] "\t" scope "\t" name
      dump = 0
      next
    }
    d = 0
    within = ""
  } else {
    # The tree of a declaration at file scope, each node at its depth in
    # the drawing; only declarations right in a namespace, or values of an
    # unscoped enumeration there, are read.
    if (!match($0, /^([| ] )*[|`]-/)) unreadable()
    d = RLENGTH / 2
    text = substr($0, RLENGTH + 1)
    kind = text
    sub(/ .*$/, "", kind)
    kinds[d] = kind ~ /Decl$/ ? kind : ""
    unscoped[d] = 0
    within = kinds[d - 1] == "NamespaceDecl" ? scopes[d - 1] : \
      unscoped[d - 1] && (d == 1 || kinds[d - 2] == "NamespaceDecl") ? (d == 1 ? "" : scopes[d - 2]) : "-"
    if (kinds[d] == "" || within == "-") {
      scopes[d] = "-"
      next
    }
    declaration(text)
  }
  kinds[d] = kind
  unscoped[d] = kind == "EnumDecl" && !scoped
  if (kind == "NamespaceDecl") scopes[d] = name == "" || inline ? within : within "::" name
  else {
    scopes[d] = "-"
    if (name != "" && !implicit && !elsewhere) print "N\t" at[1] "\t" within "\t" name
  }
  next
}
END {
  if (q != 6) {
    print "the answer ends early" > "/dev/stderr"
    exit 3
  }
}
EOF

# The rules over one group's declarations, its files first in their order,
# then the macros its files leave defined. A group of which no declaration
# was read ends it with exit 4.
read -r -d '' rules <<'EOF' || true
function short(path) { return index(path, root) == 1 ? substr(path, length(root) + 1) : path }
# Where a namespace is told.
function told(scope) { return scope == "" ? "the global namespace" : "namespace " substr(scope, 3) }
BEGIN {
  alias["UsingDecl"]; alias["UsingEnumDecl"]; alias["TypeAliasDecl"]; alias["TypedefDecl"]
  alias["TypeAliasTemplateDecl"]; alias["NamespaceAliasDecl"]; alias["UsingDirectiveDecl"]
}
# First the files of the group in their order, then the declarations.
FNR == NR { order[$0] = FNR; next }
$1 == "L" { at[$2, $3, $4] = $6 }
$1 == "L" && !($5 in alias) { if (!(($6, $2) in local)) local[$6, $2] = $3 }
$1 == "D" { any = 1 }
$1 == "D" && $5 != "UsingDirectiveDecl" { if (!(($6, $2) in declared)) declared[$6, $2] = $3 }
$1 == "D" && $5 == "UsingDecl" { if (!(($6, $2) in using)) { using[$6, $2] = $7; usingAt[$6, $2] = $3 } }
$1 == "D" && $5 == "UsingDirectiveDecl" { if (!(($6, $2) in directive)) directive[$6, $2] = $3 }
$1 == "N" && !(($4, $2) in scope) { scope[$4, $2] = "|" }
$1 == "N" && !index(scope[$4, $2], "|" $3 "|") { scope[$4, $2] = scope[$4, $2] $3 "|" }
$1 == "U" && $2 != $4 && ($2 in order) && ($4 in order) { used[$2, $3, $4, $5, $6] }
$1 == "M" { printf "%s:%s: the macro %s is defined here and not undefined at the end of the file: the files after it in its group expand it\n", short($2), $3, $4 }
# The namespaces that the two names share, told; empty when none. A name of
# which no namespace was read shares all.
function shared(a, b,   i, n, names, both) {
  if (!(a in scope) || !(b in scope)) return "its namespace"
  n = split(substr(scope[a], 2, length(scope[a]) - 2), names, "|")
  both = ""
  for (i = 1; i <= n; i++)
    if (index(scope[b], "|" names[i] "|")) both = both (both == "" ? "" : ", ") told(names[i])
  return both
}
END {
  # Every group declares something at namespace scope, if only what its
  # header promised; a file may define members only.
  if (!any) exit 4
  # A name file-local in both files is told once, at the later one.
  for (key in local) {
    split(key, k, SUBSEP)
    for (g in order)
      if (g != k[2] && ((k[1], g) in declared) && !(((k[1], g) in local) && order[g] > order[k[2]]) && \
        (where = shared(key, k[1] SUBSEP g)) != "")
        printf "%s:%s: %s is file-local here, in %s, and %s:%s of its group declares it there as well: the group shares one file scope, where a call may reach the other's\n", short(k[2]), local[key], k[1], where, short(g), declared[k[1], g]
  }
  for (key in used) {
    split(key, k, SUBSEP)
    name = (k[3], k[4], k[5]) in at ? at[k[3], k[4], k[5]] : "the name"
    printf "%s:%s: %s is the file-local one of %s:%s, before it in its group: alone this file finds another %s\n", short(k[1]), k[2], name, short(k[3]), k[4], name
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

export work root
export -f command_of alone names macros
printf '%s\n' "$read_macros" >"$work/macros.awk"

# The groups' names first, the longest jobs, then their macros and every
# file alone.
tasks=()
for n in "${groups[@]}"; do tasks+=("names $n"); done
for n in "${groups[@]}"; do
  tasks+=("macros $n")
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
    [ -f "$work/alone.$n.$i.status" ] || error "$(relative "${files[i]}") was not compiled on its own"
    if [ "$(<"$work/alone.$n.$i.status")" -ne 0 ]; then
      echo "$(relative "${files[i]}"): does not compile on its own (in its group a file before it hides what it misses):"
      grep -E 'error' "$work/alone.$n.$i.out" | head -n 10 | sed "s|$root/||g; s/^/    /"
      failed=1
    fi
  done

  [ ! -f "$work/macros.$n.error" ] || error "$(cat "$work/macros.$n.error")"
  [ -f "$work/macros.$n.tsv" ] || error "no macros read of the group of $(relative "${files[1]}")"

  status=0
  awk "$read_answer" "$work/names.$n.out" >"$work/names.$n.tsv" || status=$?
  [ "$status" -eq 0 ] || error "reading the names of the group of $(relative "${files[1]}") failed"
  printf '%s\n' "${files[@]:1}" >"$work/order.$n"
  status=0
  findings=$(awk -F'\t' -v root="$root/" "$rules" "$work/order.$n" "$work/names.$n.tsv" "$work/macros.$n.tsv") ||
    status=$?
  [ "$status" -ne 4 ] || error "clang-query read no declaration of the group of $(relative "${files[1]}")"
  [ "$status" -eq 0 ] || error "applying the rules to the group of $(relative "${files[1]}") failed"
  if [ -n "$findings" ]; then
    sort -u <<<"$findings" | sort -s -t: -k1,1 -k2,2n
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "files compiled together broken (scripts/check_groups.sh)" >&2
  exit 1
fi

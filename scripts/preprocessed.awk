# What scripts/check_includes.sh and scripts/check_groups.sh read of the
# preprocessor's output (-E): every line is of the file and the line that
# the last line marker (# <line> "<file>" <flags>) names, counted on from
# there, so that a directive the preprocessor writes out (-dI, -dD) is told
# at the file and the line of its "#".

# The path without ".", ".." and doubled slashes, taken from `folder` when
# it is relative.
function norm(path, folder,   parts, count, out, i, n) {
  if (substr(path, 1, 1) != "/") path = folder "/" path
  count = split(path, parts, "/")
  n = 0
  for (i = 1; i <= count; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") {
      if (n > 0) n--
      continue
    }
    out[++n] = parts[i]
  }
  path = ""
  for (i = 1; i <= n; i++) path = path "/" out[i]
  return path == "" ? "/" : path
}

# marked(folder): on a line marker true, with `source` the file it names
# (from `folder`, the folder the compiler ran in; "<built-in>" and the like
# as they stand), `entering` when the compiler enters it (flag 1) and
# `returning` when it comes back to it (flag 2); on any other line false.
# Either way `line` is the number of the line read last.
function marked(folder,   name, flags) {
  if ($0 !~ /^# [0-9]+ "/) {
    line++
    return 0
  }
  line = $2 - 1
  name = $0
  sub(/^# [0-9]+ "/, "", name)
  flags = name
  sub(/"[^"]*$/, "", name)
  sub(/^.*"/, "", flags)
  gsub(/\\\\/, "\\", name)
  entering = flags ~ /(^| )1( |$)/
  returning = flags ~ /(^| )2( |$)/
  source = substr(name, 1, 1) == "<" ? name : norm(name, folder)
  return 1
}

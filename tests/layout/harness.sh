# What the layout tests share, sourced with the test's arguments: the source
# folder, a folder of work removed at the end, and the cases; a case that goes
# wrong is told and counted, and the test fails at its end when any did.
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# outcome <command>...: the command's exit status into $status, what it
# writes (both streams) into $output.
outcome() {
  status=0
  output=$("$@" 2>&1) || status=$?
}

# finish <check> <what held>: exits 1 when a case failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) of the $1 failed"
    exit 1
  fi
  echo "$2"
}

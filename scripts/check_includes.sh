#!/usr/bin/env bash
# Holds the include rules of the README's layout: which folders a folder's
# files may include. A wrong include fails with the file, the line and the
# rule it breaks.
#
#   platform/   only platform/; Qt only in platform/qt/
#   link/       only link/ and platform/ (the ground of the wire)
#   resources/  only resources/ and platform/
#   presenters/ never replies/ (they stand below the reply side)
#   the tool    Qt only in platform/qt/ (tests and benches of the view may)
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0

# check <folder> <allowed folders, space separated> <rule>
only() {
  local folder=$1 allowed=$2 rule=$3 line
  while IFS= read -r line; do
    echo "$line: $rule"
    failed=1
  done < <(git ls-files "$folder" | grep -E '\.(cpp|h)$' | xargs -r grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' |
    grep -v -E "#[[:space:]]*include[[:space:]]*\"($(echo "$allowed" | tr ' ' '|'))/" || true)
}

never() {
  local folder=$1 banned=$2 rule=$3 line
  while IFS= read -r line; do
    echo "$line: $rule"
    failed=1
  done < <(git ls-files "$folder" | grep -E '\.(cpp|h)$' |
    xargs -r grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(echo "$banned" | tr ' ' '|'))/" || true)
}

only platform "platform" "platform/ includes only platform/"
only link "link platform" "link/ includes only link/ and platform/"
only resources "resources platform" "resources/ includes only resources/ and platform/"
never presenters "replies" "presenters/ include no header of replies/"

# Qt's headers are included as <QWidget>, <QtCore/...> and the like.
while IFS= read -r line; do
  echo "$line: only platform/qt/ includes Qt"
  failed=1
done < <(git ls-files '*.cpp' '*.h' | grep -E '^(platform|link|replies|presenters|scenes|libraries|voice|climate|settings|app|resources)/' |
  grep -v '^platform/qt/' |
  xargs -r grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]' || true)

if [ "$failed" -ne 0 ]; then
  echo "include rules broken (scripts/check_includes.sh)" >&2
  exit 1
fi

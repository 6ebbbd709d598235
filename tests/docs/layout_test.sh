#!/bin/sh
# docs/design.md's layout table against the tree: every folder it names exists,
# and every folder of the tree, down to the second level, is named in it.
# Usage: layout_test.sh SOURCE_DIR
set -eu
source=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
cd "$source"

# The folders named in the first column of the Layout section's table.
named=$(sed -n '/^## Layout$/,/^## /p' docs/design.md | grep '^| `' | cut -d'|' -f2 |
    grep -oE '`[^`]+/`' | tr -d '`' | sed 's|/$||' | sort -u)
[ -n "$named" ] || { fail "docs/design.md has no layout table"; exit 1; }

# The tree's folders that hold files, as git has them (or, outside a clone, as
# they are on disk, the build trees left out).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files)
else
    files=$(find . -type f ! -path './.git*' ! -path './build*' ! -path './fuzz-build*' | sed 's|^\./||')
fi
folders=$(printf '%s\n' "$files" | awk -F/ 'NF > 1 { print $1 } NF > 2 { print $1 "/" $2 }' | sort -u)

for folder in $named; do
    [ -d "$folder" ] || fail "docs/design.md names $folder/, which is not in the tree"
done
for folder in $folders; do
    printf '%s\n' "$named" | grep -qxF "$folder" || fail "$folder/ is not in docs/design.md's layout"
done
exit $status

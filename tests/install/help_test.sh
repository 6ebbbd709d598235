#!/bin/sh
# Every program's --help: a synopsis on standard output, status 0, within 24
# lines of at most 80 columns, beginning with its forms ("Usage: NAME ..."),
# naming each of its exit statuses and where to read more (man). tesk's has a
# line for each letter of the option table (converter/option_letters.hpp).
# Usage: help_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1 build=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
out=$(mktemp "${TMPDIR:-/tmp}/tesk-help.XXXXXX")
trap 'rm -f "$out" "$out.err"' EXIT

# check PROGRAM_PATH STATUSES: the checks above, the statuses named after "Exit status:".
check() {
    program=$1 statuses=$2 name=$(basename "$1")
    LC_ALL=C "$program" --help >"$out" 2>"$out.err" </dev/null || fail "$name --help ended with status $?"
    [ ! -s "$out.err" ] || fail "$name --help wrote to standard error: $(cat "$out.err")"
    lines=$(wc -l <"$out")
    [ "$lines" -le 24 ] || fail "$name --help has $lines lines"
    awk -v name="$name" 'length($0) > 80 { print "FAIL: " name " --help, line " NR " is wider than 80 columns"; exit 1 }' "$out" ||
        status=1
    head -n 1 "$out" | grep -q "^Usage: $name " || fail "$name --help does not begin with its forms: $(head -n 1 "$out")"
    grep -qF "$name --help | --version" "$out" || fail "$name --help does not name --help and --version"
    grep -q '^More: .*man ' "$out" || fail "$name --help does not say where to read more"
    # The paragraph's lines joined: a status stands after the colon or a comma.
    named=$(sed -n '/^Exit status:/,/^[^ E]/p' "$out" | tr '\n' ' ' | tr -s ' ' |
        grep -oE '(: |, )[0-9]+ ' | tr -dc '0-9 ' | xargs)
    [ "$named" = "$statuses" ] || fail "$name --help names the statuses '$named', not '$statuses'"
}

check "$build/bin/tesk" "0 1 2 3 4"
check "$build/bin/teskv" "0 1"
check "$build/libexec/tesk/lha" "0 1"
check "$build/libexec/tesk/mbatwin" "0 1"
check "$build/bin/tesk-export" "0 3 1 2"

LC_ALL=C "$build/bin/tesk" --help >"$out"
letters=$(sed -n "s/^ *OptionLetter{'\(.\)'.*/\1/p" "$source/converter/option_letters.hpp")
[ -n "$letters" ] || fail "no letters found in the option table"
for letter in $letters; do
    grep -q "^  -$letter  " "$out" || fail "tesk --help has no line for -$letter"
done
exit $status

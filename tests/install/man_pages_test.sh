#!/bin/sh
# The manual pages format without a warning and hold the sections a reader
# looks for, and name the project's version.
# Usage: man_pages_test.sh MAN_DIRECTORY VERSION
set -eu
man_dir=$1 version=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

for page in tesk.1 teskv.1 tesk-export.1; do
    warnings=$(groff -t -man -ww -z "$man_dir/$page" 2>&1) || fail "$page: groff failed"
    [ -z "$warnings" ] || fail "$page: groff warns: $warnings"
    text=$(groff -t -man -Tascii -P-cbou "$man_dir/$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT "EXIT STATUS" FILES "SEE ALSO"; do
        printf '%s\n' "$text" | grep -q "^$section\$" || fail "$page: no section $section"
    done
    grep -q "^\.TH .* \"tesk $version\" " "$man_dir/$page" || fail "$page: its title line does not name tesk $version"
done

tesk_text=$(groff -t -man -Tascii -P-cbou "$man_dir/tesk.1")
for word in --help --version OPTIONS "DEFINITION FILE" ARCHIVES TMP PAGER TESK_EXEC_PATH tesk.DEF tesktmp.\$\$\$ libexec/tesk; do
    printf '%s\n' "$tesk_text" | grep -qF -- "$word" || fail "tesk.1 does not mention $word"
done
teskv_text=$(groff -t -man -Tascii -P-cbou "$man_dir/teskv.1")
for word in --help --version KEYS PageDown ESC command.com mob.exe TESK_EXEC_PATH; do
    printf '%s\n' "$teskv_text" | grep -qF -- "$word" || fail "teskv.1 does not mention $word"
done
exit $status

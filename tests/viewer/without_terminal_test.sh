#!/bin/bash
# Without a controlling terminal: teskv says there is no terminal on standard
# error and ends with status 1; mbatwin writes nothing and ends with status 1.
set -eu
work_dir=$(mktemp -d "${TMPDIR:-/tmp}/tesk-noterm.XXXXXX")
# The work directory goes when the test has passed and stays when it has failed.
trap 'status=$?; if [ "$status" -eq 0 ]; then rm -rf "$work_dir"; else echo "kept: $work_dir" >&2; fi' EXIT
cd "$work_dir"
printf 'title\nline\n' > text.txt
export LANG=C.UTF-8 LC_ALL=C.UTF-8

status=0
setsid -w "$BUILD_DIR/bin/teskv" text.txt < /dev/null > out.txt 2> err.txt || status=$?
[ "$status" -eq 1 ] || { echo "teskv: status $status"; exit 1; }
[ "$(cat err.txt)" = "表示する端末がありません" ] || { echo "teskv wrote: $(cat err.txt)"; exit 1; }
[ ! -s out.txt ] || { echo "teskv wrote on standard output"; exit 1; }

status=0
setsid -w "$BUILD_DIR/libexec/tesk/mbatwin" '-o$0' -Ttitle text.txt < /dev/null > selection.txt 2> err.txt || status=$?
[ "$status" -eq 1 ] || { echo "mbatwin: status $status"; exit 1; }
[ ! -s selection.txt ] || { echo "mbatwin wrote a selection"; exit 1; }
echo ok

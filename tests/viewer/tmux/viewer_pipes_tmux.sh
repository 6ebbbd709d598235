#!/bin/bash
# teskv on what comes as it comes: standard input and "-" from a pipe, a slow
# producer shown as far as it has sent, a producer that never ends (End and
# the keys behind it), standard input that is no text (the usage), and two
# large files: one of lines, read ahead only so far while no key is pressed,
# and one of 2 GB without a line feed, shown from its first pieces; both
# within 64 MiB of resident memory before End.
. "$(dirname "$0")/tmux_session.sh"

# The viewer's resident memory at its peak, in KiB.
peak_memory() {
    local pid
    pid=$(running_programs | awk '$2 ~ /teskv$/ { print $1; exit }')
    awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
}

# A slow producer: what it sent first is on the screen while it waits.
start_session 80 25 "(echo first; sleep 5; echo later) | $teskv; echo status \$? > status.new; mv status.new status; exec sleep 600"
wait_for "first"
expect_equal "$(screen_row 3)" "first" "the first line before the producer goes on"
expect_equal "$(screen_row 4)" "" "nothing yet of what comes later"
wait_for "later"
expect_equal "$(screen_row 4)" "later" "the line that came later"
press Down
wait_for_row 25 "（標準入力）  1-2/2行 100%  （終わり）"
case "$(screen_with_attributes | sed -n 25p)" in
    *$'\e[7m'*"（標準入力）"*) ;;
    *) fail "the status is not in reverse video" ;;
esac
end_programs q
end_session

# Every byte of a row shows: a NUL as one ?, the bytes behind it too; a lead
# byte that begins no pair as one ?; a tab to the next multiple of 8 columns.
printf 'title\r\nabc\0def\r\nD\201 E\r\na\tb\tc\r\n' > "$work_dir/bytes.txt"
start_session 80 25 "$teskv < bytes.txt; exec sleep 600"
wait_for "TESK v0.24"
wait_for_row 6 "a       b       c"
expect_equal "$(screen_row 4)" "abc?def" "a NUL byte"
expect_equal "$(screen_row 5)" "D? E" "a lone lead byte"
expect_equal "$(screen_row 6)" "a       b       c" "tabs"
end_programs Escape
end_session

# "-" is standard input too; a producer that never ends: End shows what has
# come while the key waits, and the next key is carried out at once.
rm -f "$work_dir/status"
start_session 80 25 "yes | $teskv -; echo status \$? > status.new; mv status.new status; exec sleep 600"
wait_for "TESK v0.24"
wait_for_row 3 "y"
send End
sleep 0.5
send q
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "q after End on a producer that never ends"
end_session
# A search there that waits for more: the next key stops it, and no miss is told.
rm -f "$work_dir/status"
start_session 80 25 "yes | $teskv; echo status \$? > status.new; mv status.new status; exec sleep 600"
wait_for "TESK v0.24"
send / z z z Enter
sleep 0.5
send Down
wait_for_row 25 "（標準入力）  2-23行"
send q
wait_for_line "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 0" "q after a search on a producer that never ends"
end_session

# Standard input that is no text: the usage, as without an argument.
rm -f "$work_dir/status"
start_session 80 25 "$teskv < /dev/null 2> usage.txt; echo status \$? > status.new; mv status.new status; exec sleep 600"
wait_for_file "$work_dir/status"
expect_equal "$(cat "$work_dir/status")" "status 1" "teskv < /dev/null"
grep -qF "TESK v0.24 : " "$work_dir/usage.txt" || fail "no usage for /dev/null: $(cat "$work_dir/usage.txt")"
end_session

# 64 MiB of lines: while no key is pressed, half is read (the status tells the
# share of the bytes read), and memory stays within 64 MiB; End reads the rest.
seq 1 9000000 | sed 's/^/line /' | head -c 67108864 > "$work_dir/lines.txt"
start_session 80 25 "$teskv lines.txt; exec sleep 600"
wait_for "line 22"
press Down
sleep 1
case "$(screen_row 25)" in
    "lines.txt  2-23行 読込中 "[0-9]*%) ;;
    *) fail "the status while the file is read: $(screen_row 25)" ;;
esac
[ "$(peak_memory)" -le 65536 ] || fail "peak memory before End: $(peak_memory) KiB"
press End
wait_for "（終わり）"
end_programs Escape
end_session

# 2 GB without a line feed (zero bytes, each a ?): the first screen comes from
# its first pieces, the keys answer at once, and memory stays within 64 MiB.
truncate -s 2G "$work_dir/no-line-feed.txt"
start_session 80 25 "$teskv no-line-feed.txt; exec sleep 600"
wait_for "TESK v0.24"
expect_equal "$(screen_row 3)" "$(printf '%080d' 0 | tr 0 '?')" "the first piece"
press Down
sleep 1
[ "$(peak_memory)" -le 65536 ] || fail "peak memory before End on 2 GB without a line feed: $(peak_memory) KiB"
end_programs Escape
rm -f "$work_dir/no-line-feed.txt"
end_session

#!/bin/bash
# teskv on bad inputs, the real program in a tmux pane of 80 x 25: an empty
# file, a directory, a device, a FIFO without a writer, a binary file, one 10 MB
# line, 700 lines, a file of escape sequences and OSC strings, a file that
# vanishes before it is opened and a dangling link. For each: the exit status,
# what the screen shows, the terminal's settings and modes afterwards, and the
# input files untouched.
. "$(dirname "$0")/tmux_session.sh"
cd "$work_dir"
mkdir inputs inputs/folder
mkfifo inputs/fifo
: > inputs/empty.txt
# Every byte value but the end mark 0x1A, forty times over.
for _ in $(seq 1 40); do printf "$(printf '\\%03o' $(seq 0 25) $(seq 27 255))"; done > inputs/binary.bin
head -c 10485760 /dev/zero | tr '\0' x > inputs/long.txt
printf '\nend\n' >> inputs/long.txt
seq -f 'line %03g' 1 700 > inputs/lines.txt
printf 'title\r\n\033]0;HACKED\007\033]52;c;SEFDS0VE\033\\ osc\r\n\033[?1049h\033[?25l\033[?7l\033[2;10r\033c\r\nend\r\n' \
    > inputs/hostile.txt
ln -s gone.txt inputs/dangling.txt
cat > run.sh <<SCRIPT
stty -g > before
[ "\$2" = vanish ] && rm -f "\$1"
"$teskv" "\$1"
echo \$? > status
stty -g > after
touch done
exec sleep 600
SCRIPT

inputs_digest() {
    find inputs -exec stat -c '%n %s %Y %a %F' {} + | sort
    find inputs -type f -exec md5sum {} + | sort
}
digest_before=$(inputs_digest)

# view FILE [vanish]: starts teskv on FILE (removed just before with vanish).
view() {
    rm -f status done after
    start_session 80 25 "sh run.sh $1 ${2:-}"
}

# quit: ESC until teskv has ended. The viewer drops keys that arrive while it
# draws, so one ESC sent on the heels of another key may be lost.
quit() {
    for _ in $(seq 1 25); do
        send Escape
        sleep 0.2
        [ -e "$work_dir/done" ] && return 0
    done
}

# ended STATUS NAME: teskv has ended with STATUS and left the terminal as it was.
ended() {
    wait_for_file "$work_dir/done"
    expect_equal "$(cat status)" "$1" "status for $2"
    expect_equal "$(cat after)" "$(cat before)" "stty -g after $2"
    expect_equal "$(tmux -S "$socket" display-message -p \
        'cursor #{cursor_flag} wrap #{wrap_flag} region #{scroll_region_upper}-#{scroll_region_lower} alternate #{alternate_on}')" \
        "cursor 1 wrap 1 region 0-24 alternate 0" "terminal modes after $2"
}

view inputs/empty.txt
wait_for "TESK v0.24"
expect_equal "$(screen_row 1)" " ＯＡＳＹＳ文書簡易表示" "the title row of an empty file"
expect_equal "$(screen_row 3)" "" "the first text row of an empty file"
send Down
quit
ended 0 "an empty file"
end_session

# A file that cannot be shown is told in one line, before the terminal is touched.
refused() {
    ended 1 "$1"
    expect_equal "$(screen | sed '/^$/d')" "$2" "the screen after $1"
}

view inputs/folder
refused "a directory" "inputs/folderがオープンできませんでした: Is a directory"
end_session

view /dev/null
refused "a device" "/dev/nullがオープンできませんでした: 装置は表示できません"
end_session

# A FIFO without a writer reads as empty.
view inputs/fifo
wait_for "TESK v0.24"
expect_equal "$(screen_row 3)" "" "the first text row of a FIFO without a writer"
quit
ended 0 "a FIFO without a writer"
end_session

view inputs/binary.bin
wait_for "TESK v0.24"
title_before=$(tmux -S "$socket" display-message -p '#{pane_title}')
press Down
quit
ended 0 "a binary file"
expect_equal "$(tmux -S "$socket" display-message -p '#{pane_title}')" "$title_before" "the title after a binary file"
end_session

view inputs/long.txt
wait_for "TESK v0.24"
x80=$(printf 'x%.0s' $(seq 1 80))
expect_equal "$(screen_row 3)" "$x80" "the first row of a 10 MB line"
# Its 253-byte pieces all look alike; the short line behind it shows when End
# has loaded the whole text. The last piece has 175 bytes, so the rightmost
# window (from byte 174) shows its last two.
press End
expect_equal "$(screen_row 24)" "end" "the line after a 10 MB line, at the end"
expect_equal "$(screen_row 23)" "$x80" "the last piece of a 10 MB line"
press F
expect_equal "$(screen_row 23)" "xx" "the last piece of a 10 MB line, rightmost"
expect_equal "$(screen_row 22)" "$x80" "a whole piece of a 10 MB line, rightmost"
quit
ended 0 "one 10 MB line"
end_session

# Every line is stored; the end shows the last one in the bottom row.
view inputs/lines.txt
wait_for "line 022"
press End
expect_equal "$(screen_row 3)" "line 679" "the top row at the end of 700 lines"
expect_equal "$(screen_row 24)" "line 700" "the bottom row at the end of 700 lines"
quit
ended 0 "700 lines"
end_session

view inputs/hostile.txt
wait_for "TESK v0.24"
title_before=$(tmux -S "$socket" display-message -p '#{pane_title}')
expect_equal "$(screen_row 4)" "?]0;HACKED??]52;c;SEFDS0VE?\\ osc" "the OSC strings show as text"
expect_equal "$(screen_row 5)" "?[?1049h?[?25l?[?7l?[2;10r?c" "the sequences show as text"
quit
ended 0 "escape sequences and OSC strings"
expect_equal "$(tmux -S "$socket" display-message -p '#{pane_title}')" "$title_before" "the title after a hostile text"
end_session

touch vanishing.txt
view vanishing.txt vanish
refused "a file that vanished" "vanishing.txtがオープンできませんでした: No such file or directory"
end_session

view inputs/dangling.txt
refused "a dangling link" "inputs/dangling.txtがオープンできませんでした: No such file or directory"
end_session

# A pipe is read as a stream.
rm -f status done after
cat > pipe.sh <<SCRIPT
stty -g > before
"$teskv" <(seq -f 'piped %g' 1 30)
echo \$? > status
stty -g > after
touch done
exec sleep 600
SCRIPT
start_session 80 25 "bash pipe.sh"
wait_for "piped 22"
press End
expect_equal "$(screen_row 24)" "piped 30" "the last line of a pipe"
quit
ended 0 "a pipe"
end_session

expect_equal "$(inputs_digest)" "$digest_before" "the input files afterwards"
echo ok

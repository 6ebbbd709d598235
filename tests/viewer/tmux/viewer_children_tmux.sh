#!/bin/bash
# The shell key and the floppy key of teskv in a real terminal: the children
# run on the user's terminal, and the view comes back as it was, on a cleared
# screen: nothing the child left stays on row R or behind the header texts.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-sample"
cp "$data/text.txt" "$work_dir/text.txt"
text_rows() { screen | sed -n "3,${1:-24}p"; }

# The shell key: our command.com runs $SHELL. At COLUMNS x ROWS, the child
# writes on row R and behind the title; neither stays when the view is back.
shell_key_at() {
    local columns=$1 rows=$2
    start_session "$columns" "$rows" "stty -g > user-settings; SHELL=/bin/sh PS1=shell-prompt: $teskv text.txt; exec sleep 600"
    wait_for "TESK v0.24"
    expected_rows=$(text_rows $((rows - 1)))
    title_row=$(screen_row 1)
    press h
    wait_for "shell-prompt:"
    expect_equal "$(screen_row 1)" "exit で teskv に戻ります" "how to come back, above the shell"
    # The shell starts with the user's own terminal settings.
    rm -f "$work_dir/child-settings"
    send 'stty -g > child.tmp && mv child.tmp child-settings' Enter
    wait_for_file "$work_dir/child-settings"
    expect_equal "$(cat "$work_dir/child-settings")" "$(cat "$work_dir/user-settings")" "the shell's terminal settings"
    send "printf \"\\033[${rows};1HBOTTOM-MARK\\033[1;$((columns - 4))HTOP\"; echo" Enter
    wait_for "BOTTOM-MARK"
    send exit Enter
    wait_for "TESK v0.24"
    expect_equal "$(text_rows $((rows - 1)))" "$expected_rows" "text rows after the shell at ${columns}x${rows}"
    expect_equal "$(screen_row 1)" "$title_row" "title row after the shell at ${columns}x${rows}"
    # Row R holds the status again, nothing the shell left there.
    case "$(screen_row "$rows")" in
        "text.txt  1-"*) ;;
        *) fail "row R after the shell at ${columns}x${rows}: $(screen_row "$rows")" ;;
    esac
    end_programs Escape
    end_session
}
shell_key_at 80 25
shell_key_at 120 40

# The floppy key with our mob.exe: it says that it cannot work here.
start_session 80 25 "$teskv text.txt; exec sleep 600"
wait_for "TESK v0.24"
press m
wait_for "[TESK]>mob -r SAMPLE.BIN"
press a
wait_for "hit any key"
wait_for "OASYSフロッピーの転送はできません"
wait_for '[1] "-r" [2] "SAMPLE.BIN" [3] "a:"'
press x
wait_for "TESK v0.24"
end_programs Escape
end_session

# A mob that records its arguments, first in the helper path.
mkdir "$work_dir/fake"
cat > "$work_dir/fake/mob.exe" <<'SCRIPT'
#!/bin/sh
printf '[%s]' "$0" "$@" >> "$MOB_LOG"
echo >> "$MOB_LOG"
echo "recording mob ran"
SCRIPT
chmod +x "$work_dir/fake/mob.exe"
start_session 80 25 "TESK_EXEC_PATH=$work_dir/fake MOB_LOG=$work_dir/mob.log $teskv text.txt; exec sleep 600"
wait_for "TESK v0.24"
send Down
press Right
expected_rows=$(text_rows)
press m
wait_for "[TESK]>mob -r SAMPLE.BIN"
expect_equal "$(screen_row 1)" "[TESK]> OASYS文書ﾌﾛｯﾋﾟｰのﾄﾞﾗｲﾌﾞをキー指定してください(A,B)。"
press b
wait_for "recording mob ran"
expect_equal "$(screen_row 3)" "[TESK]>mob -r SAMPLE.BIN b:"
wait_for "[TESK]>   --- hit any key ---"
press Escape
wait_for "TESK v0.24"
expect_equal "$(text_rows)" "$expected_rows" "text rows after the floppy transfer"
# Alt with a capital G is drive h:.
press m
wait_for "[TESK]>mob -r"
press M-G
wait_for "hit any key"
press Enter
wait_for "TESK v0.24"
# A key that is no drive: the error, and nothing started.
press F2
wait_for "[TESK]>mob -r"
press Escape
wait_for "hit any key"
expect_equal "$(screen_row 5)" "[TESK]>OASYS文書FDのﾄﾞﾗｲﾌﾞ指定が問題なり！"
press z
wait_for "TESK v0.24"
expect_equal "$(cat "$work_dir/mob.log")" "[$work_dir/fake/mob.exe][-r][SAMPLE.BIN][b:]
[$work_dir/fake/mob.exe][-r][SAMPLE.BIN][h:]" "the arguments mob.exe was given"
end_programs Escape

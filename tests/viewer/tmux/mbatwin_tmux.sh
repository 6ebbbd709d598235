#!/bin/bash
# mbatwin in a real terminal: the title and the lines on the terminal, moves
# with the arrows, PageUp/PageDown and Home/End, a pick with Enter written to
# standard output (the selection file), and ESC, which writes nothing.
. "$(dirname "$0")/tmux_session.sh"
mbatwin="$helpers/mbatwin"
# A list of 40 Shift-JIS lines, CR LF ended, as a title file in an archive.
for k in $(seq 1 40); do printf '%04d 文書その%d\r\n' "$k" "$k"; done | iconv -f UTF-8 -t CP932 > "$work_dir/list.txt"
title=$(printf 'ＯＡＳＹＳ文書の選択' | iconv -f UTF-8 -t CP932)

# start_menu SWITCHES: runs mbatwin on the list in a new session, its output
# to selection and its status to status.
start_menu() {
    rm -f "$work_dir/status" "$work_dir/selection" "$work_dir/done"
    cat > "$work_dir/run.sh" <<SCRIPT
"$mbatwin" $1 list.txt > selection
echo \$? > status
touch done
exec sleep 600
SCRIPT
    start_session 80 25 "sh run.sh"
    wait_for "0001 文書その1"
}

# pick SWITCHES KEYS...: presses the keys in the menu until it ends.
pick() {
    start_menu "$1"
    shift
    for key in "$@"; do
        press "$key"
    done
    wait_for_file "$work_dir/done"
    end_session
}

# The title path's switches, as the converter's command text gives them.
start_menu "-N4 '-o\$0' '-T$title'"
expect_equal "$(screen_row 1)" "ＯＡＳＹＳ文書の選択"
expect_equal "$(screen_row 3)" "0001 文書その1"
expect_equal "$(screen_row 25)" "0023 文書その23"
press PageDown
wait_for "0024 文書その24"
press Down
send Enter
wait_for_file "$work_dir/done"
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0025 文書その25" "the pick after PageDown and Down"
expect_equal "$(cat "$work_dir/status")" 0
# The menu is gone from the terminal.
expect_equal "$(screen | tr -d '\n')" "" "the screen after the pick"
end_session

pick "-N4 '-o\$0' '-T$title'" End Up Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0039 文書その39" "the pick after End and Up"
pick "-N4 '-o\$0' '-T$title'" End Home Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0001 文書その1" "the pick after Home"
expect_equal "$(tail -c 1 "$work_dir/selection" | od -An -tx1 | tr -d ' ')" 0a "a line feed at the end"
expect_equal "$(stat -c %s "$work_dir/selection")" 15 "the chosen line and its line feed, in Shift-JIS"
# The listing path's switches: -O with the text around $0.
pick "-Tlisting '-O[\$0]'" Down PageUp Down Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "[0002 文書その2]" "the -O form"
# ESC: nothing written, status 1.
pick "'-o\$0' '-T$title'" Down Escape
expect_equal "$(stat -c %s "$work_dir/selection")" 0 "the selection after ESC"
expect_equal "$(cat "$work_dir/status")" 1

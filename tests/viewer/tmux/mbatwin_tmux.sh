#!/bin/bash
# mbatwin in a real terminal: the title and the lines on the terminal, moves
# with the arrows, PageUp/PageDown and Home/End, a pick with Enter written to
# standard output (the selection file), and ESC, which writes nothing.
. "$(dirname "$0")/tmux_session.sh"
mbatwin="$helpers/mbatwin"
# A list of 40 Shift-JIS lines, CR LF ended, as a title file in an archive. The
# fifth holds ﾂ before a kanji, C2 88 9F, whose first two bytes are also the
# UTF-8 form of a C1 control: read as Shift-JIS, they are two characters.
for k in $(seq 1 40); do
    if [ "$k" = 5 ]; then printf '0005 ﾂ亜\r\n'; else printf '%04d 文書その%d\r\n' "$k" "$k"; fi
done | iconv -f UTF-8 -t CP932 > "$work_dir/list.txt"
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
expect_equal "$(screen_row 7)" "0005 ﾂ亜"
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
# A pager's keys: j and k, Space and b, > and <; q leaves like ESC.
pick "'-o\$0' '-T$title'" j j k Space b Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0002 文書その2" "the pick after j, j, k, Space and b"
pick "'-o\$0' '-T$title'" '>' k Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0039 文書その39" "the pick after > and k"
pick "'-o\$0' '-T$title'" '>' '<' Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0001 文書その1" "the pick after > and <"
# The FMR letters of the viewer's key table: E and X, W and Z, C and L, R and T.
pick "'-o\$0' '-T$title'" X X E Z W Z Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0025 文書その25" "the pick after X, X, E, Z, W and Z"
pick "'-o\$0' '-T$title'" C E Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0039 文書その39" "the pick after C and E"
pick "'-o\$0' '-T$title'" L R X Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0002 文書その2" "the pick after L, R and X"
pick "'-o\$0' '-T$title'" L T Enter
expect_equal "$(iconv -f CP932 -t UTF-8 "$work_dir/selection")" "0001 文書その1" "the pick after L and T"
pick "'-o\$0' '-T$title'" j q
expect_equal "$(stat -c %s "$work_dir/selection")" 0 "the selection after q"
expect_equal "$(cat "$work_dir/status")" 1

# Lines from an archive that would retitle the terminal, clear it and colour it
# show their control bytes, and the terminal's title stays; the pick is the line
# as it stands.
printf '\033]0;owned\007.BIN\r\n\033[2J\033[31mred\r\n' > "$work_dir/list.txt"
rm -f "$work_dir/status" "$work_dir/selection" "$work_dir/done"
cat > "$work_dir/run.sh" <<SCRIPT
"$mbatwin" '-o\$0' -Ttitle list.txt > selection
echo \$? > status
touch done
exec sleep 600
SCRIPT
start_session 80 25 "sh run.sh"
wait_for "^[]0;owned^G.BIN"
expect_equal "$(screen_row 4)" "^[[2J^[[31mred"
expect_equal "$(tmux -S "$socket" display -p '#{pane_title}' | grep -c owned)" 0 "the terminal's title"
send Enter
wait_for_file "$work_dir/done"
expect_equal "$(od -An -tx1 "$work_dir/selection" | tr -d ' \n')" "1b5d303b6f776e6564072e42494e0a" "the pick, as the list holds it"
expect_equal "$(cat "$work_dir/status")" 0
end_session

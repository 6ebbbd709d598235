#!/bin/bash
# teskv's page and jump keys in a real terminal, screen by screen: page down
# to the end position, a number then g or %, g and G; a new size while the
# search prompt or the key summary stands; N, either case, every hit in
# reverse video, a character Shift-JIS cannot hold, and the earlier patterns
# at the prompt.
. "$(dirname "$0")/tmux_session.sh"
{
    for k in $(seq 1 100); do
        case $k in
            30) echo "行05 line $k Mark, mark and ＭＡＲＫ" ;;
            60) echo "行05 line $k MARK" ;;
            *) echo "line $k" ;;
        esac
    done
} | iconv -f UTF-8 -t CP932 > "$work_dir/text.txt"

# The text rows' first lines, as "first-last" of the rows 3 and 24.
shown() { echo "$(screen_row 3 | cut -d' ' -f1-2)-$(screen_row "${1:-24}" | cut -d' ' -f1-2)"; }

start_session 80 25 "$teskv text.txt; echo \$? > status; touch done; exec sleep 600"
wait_for "TESK v0.24"
expect_equal "$(shown)" "line 1-line 22"
press Space
expect_equal "$(shown)" "line 23-line 44" "a page down"
press Space
press Space
expect_equal "$(shown)" "line 67-line 88" "three pages down"
# Less than a page follows: the end position, the last line on the bottom row.
press Space
expect_equal "$(shown)" "line 79-line 100" "page down to the end position"
send Space
sleep 0.3
expect_equal "$(shown)" "line 79-line 100" "page down at the end does nothing"

# A number, shown on the last row while it is typed, then g or %.
press 4
expect_equal "$(screen_row 25)" "4" "the number's first digit"
press 2
expect_equal "$(screen_row 25)" "42" "the number typed"
press g
expect_equal "$(shown)" "line 42-line 63" "42g"
expect_equal "$(screen_row 25)" "text.txt  42-63/100行 63%" "the number gone, the status in its place"
press 9 5 g
expect_equal "$(shown)" "line 79-line 100" "a line past the end position: the end"
send 5 0 %
wait_for "line 50"
expect_equal "$(shown)" "line 50-line 71" "50%"
press g
expect_equal "$(shown)" "line 1-line 22" "g alone: the top"
press G
expect_equal "$(shown)" "line 79-line 100" "G: the end"
send 7 %
wait_for "line 7"
expect_equal "$(shown)" "line 7-line 28" "7%"
press '<'
expect_equal "$(shown)" "line 1-line 22"

# Smart case: mark finds Mark, mark and ＭＡＲＫ, each in reverse video; N goes back.
press /
send -l mark
wait_for "/mark"
press Enter
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 30" "the hit of mark"
attributes=$(screen_with_attributes | sed -n 3p)
expect_equal "$(printf '%s' "$attributes" | grep -o $'\e\\[7m' | wc -l)" 3 "every hit on the row in reverse video"
press n
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 60" "n: MARK on line 60"
press N
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 30" "N: back to line 30"
# With a capital, only the exact MARK.
press /
send -l MARK
wait_for "/MARK"
press Enter
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 60" "MARK matches exactly"

# A character outside Shift-JIS: told behind what was typed, which stays.
press '<'
press /
send -l "行0"
wait_for "/行0"
press -l "€"
expect_equal "$(screen_row 25)" "/行0  （この文字は検索できません）" "the character told"
press -l 5
expect_equal "$(screen_row 25)" "/行05" "what was typed kept"
# A new size at the prompt: the screen and the prompt drawn anew.
tmux -S "$socket" resize-window -x 120 -y 30
wait_for_rows() { for _ in $(seq 1 "$wait_steps"); do [ "$(screen | wc -l)" -ge "$1" ] && [ -n "$(screen_row "$2")" ] && return 0; sleep 0.05; done; fail "no screen of $1 rows"; }
wait_for_rows 30 29
expect_equal "$(screen_row 30)" "/行05" "the prompt at the new size"
expect_equal "$(shown 29)" "line 1-line 27" "27 text rows at the new size"
press Enter
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 30" "the search after the new size"
# Up at the prompt: the earlier patterns, the latest first; Down back.
press /
press Up
expect_equal "$(screen_row 30)" "/行05" "Up: the latest pattern"
press Up
expect_equal "$(screen_row 30)" "/MARK" "Up: the one before"
press Down
expect_equal "$(screen_row 30)" "/行05" "Down"
press Enter
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 60" "the pattern taken from the earlier ones"

# The key summary: one page at 120 x 30; at 80 x 20 two, the new size drawn anew.
press F1
wait_for "キーの一覧（どれかキーで本文に戻ります）"
tmux -S "$socket" resize-window -x 80 -y 20
wait_for "キーの一覧（1/2 ページ: どれかキーで次へ、ESCで本文へ）"
expect_equal "$(screen_row 3 | cut -c 1-10)" "  E, Up, k" "the summary at the new size"
press Escape
expect_equal "$(screen_row 3 | cut -d' ' -f1-3)" "行05 line 60" "ESC: back to the text"
send q
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 0
end_session

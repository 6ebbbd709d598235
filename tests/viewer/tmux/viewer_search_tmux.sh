#!/bin/bash
# teskv's search and pager keys in a real terminal: a pattern typed in UTF-8
# behind / and ?, the hit on the top row in reverse video, n, a miss, a letter
# that is the second byte of a kana, a hit right of the window; q, Space, b, j,
# k, <, >, F1; and keys that arrive together, every one carried out.
. "$(dirname "$0")/tmux_session.sh"
{
    echo "検索の試験"
    for k in $(seq 1 200); do
        case $k in
            40 | 120) echo "line $k 見出し" ;;
            60) echo "line $k ア" ;;
            70) echo "line $k A" ;;
            80) printf 'line 80 %0142d wide %0100d\n' 0 0 ;;
            90) printf '%0250d境界yyyy\n' 0 ;;
            *) echo "line $k" ;;
        esac
    done
} | iconv -f UTF-8 -t CP932 > "$work_dir/text.txt"

start_session 80 25 "$teskv text.txt; echo \$? > status; touch done; exec sleep 600"
wait_for "TESK v0.24"

# search KEY PATTERN: the search key, the pattern typed, Enter.
search() {
    press "$1"
    expect_equal "$(screen_row 25)" "$1" "the prompt"
    send -l "$2"
    wait_for "$1$2"
    press Enter
}

search / 見出し
expect_equal "$(screen_row 3)" "line 40 見出し" "the first hit on the top row"
case "$(screen_with_attributes | sed -n 3p)" in
    *$'\e[7m'見出し*) ;;
    *) fail "the hit is not in reverse video" ;;
esac
expect_equal "$(screen_row 25)" "/見出し" "the pattern stays until the next key"
press n
expect_equal "$(screen_row 3)" "line 120 見出し" "n: the next hit"
expect_equal "$(screen_row 25)" "text.txt  123-144/203行 70%" "the pattern gone at the next key, the status in its place"
search '?' 見出し
expect_equal "$(screen_row 3)" "line 40 見出し" "backward"
search / nowhere
expect_equal "$(screen_row 25)" "見つかりません"
expect_equal "$(screen_row 3)" "line 40 見出し" "a miss leaves the view"
press j
expect_equal "$(screen_row 25)" "text.txt  42-63/203行 31%" "the message gone at the next key, the status in its place"
# A of ア (83 41) is no hit.
search / A
expect_equal "$(screen_row 3)" "line 70 A" "A found past the kana"
# The hit at byte 152 of the long line: the left column becomes 125, the
# largest odd one a third of the width (26 columns) before it.
search / wide
expect_equal "$(screen_row 3 | cut -c 1-31)" "00000000000000000000000000 wide" "the hit right of the window"
# Backspace takes back a character, ESC gives up: the view stays.
press /
send -l "見出"
wait_for "/見出"
press BSpace
expect_equal "$(screen_row 25)" "/見" "Backspace took one character"
press Escape
expect_equal "$(screen_row 25)" "text.txt  81-102/203行 50%" "ESC gave up: the status again"
expect_equal "$(screen_row 3 | cut -c 1-31)" "00000000000000000000000000 wide" "the view after ESC"
# 境 ends the first piece of line 90 (252 bytes), 界 starts the next: found,
# on the piece where it starts, the window a third of its width before it.
search / 境界
expect_equal "$(screen_row 3)" "00000000000000000000000000境" "a hit across a piece's edge"
press F4
expect_equal "$(screen_row 4)" "界yyyy" "the piece behind it"
send q
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 0 "q ends with status 0"
end_session

# The pager keys and keys that arrive together.
rm -f "$work_dir/done"
start_session 80 25 "$teskv text.txt; echo \$? > status; touch done; exec sleep 600"
wait_for "TESK v0.24"
press Space
expect_equal "$(screen_row 3)" "line 22" "Space: a page down"
press j
press j
press k
expect_equal "$(screen_row 3)" "line 23" "j, j, k"
press b
expect_equal "$(screen_row 3)" "line 1" "b: a page up"
press '>'
expect_equal "$(screen_row 24)" "line 200" "> is end"
press '<'
expect_equal "$(screen_row 3)" "検索の試験" "< is top"
press F1
wait_for "1行下へ"
expect_equal "$(screen_row 25)" "キーの一覧（どれかキーで本文に戻ります）" "the summary on one page"
expect_equal "$(screen_row 3 | cut -c 1-10)" "  E, Up, k" "the summary's first row"
press x
expect_equal "$(screen_row 3)" "検索の試験" "any key returns from the summary, and only returns"
expect_equal "$(screen_row 25)" "text.txt  1-22/203行 10%" "the summary gone, the status in its place"
send Down Down Down Down Down Down Down Down Down Down
wait_for "line 10"
sleep 0.3
expect_equal "$(screen_row 3)" "line 10" "ten keys that came together"
send Escape
wait_for_file "$work_dir/done"
end_session

#!/bin/bash
# tesk on an LZH archive in a real terminal, with our lha and mbatwin: the
# menu of the archive's title list, a pick, the picked document in the viewer,
# and afterwards only the archive and the .LOD file; ESC in the menu ends the
# run with status 2 and leaves the archive alone; Ctrl-C during a long
# extraction leaves no work file of lha's.
. "$(dirname "$0")/tmux_session.sh"
archive_dir="$DATA_DIR/archives/titled"
cp "$archive_dir/DOCS.LZH" "$work_dir/DOCS.LZH"
run_tesk="$BUILD_DIR/bin/tesk -cm DOCS.LZH; echo \$? > status; touch done; exec sleep 600"

start_session 80 25 "$run_tesk"
wait_for "十二番の文書"
expect_equal "$(screen_row 1)" "ＯＡＳＹＳ文書の選択"
expect_equal "$(screen_row 3)" "  3 三番の文書"
press Down
send Enter
wait_for "TESK v0.24"
expect_equal "$(screen_row 4)" "十二番の文書です。"
send Escape
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 0 "tesk's status after a pick"
expect_equal "$(cd "$work_dir" && ls DOCS.LZH OA*)" "DOCS.LZH
OA0012.LOD" "the files left after a pick"
cmp "$work_dir/OA0012.LOD" "$archive_dir/expected/OA0012.LOD" || fail "OA0012.LOD differs from the expected text"
end_session

rm -f "$work_dir/done" "$work_dir/OA0012.LOD"
start_session 80 25 "$run_tesk"
wait_for "十二番の文書"
send Escape
wait_for_file "$work_dir/done"
expect_equal "$(cat "$work_dir/status")" 2 "tesk's status after ESC in the menu"
expect_equal "$(cd "$work_dir" && ls | grep -v -e '^tmux' -e '^status$' -e '^done$')" "DOCS.LZH" "the files left after ESC"
end_session

# Ctrl-C or Ctrl-\ while lha extracts a large member: lha removes its hidden
# work file and ends by the signal, and the run leaves only the archive. The
# member, of 64 MiB (the cap), is no document; lha runs alone.
cp "$DATA_DIR/archives/crafted/ZERO64.LZH" "$work_dir/ZERO64.LZH"
# The shell around the run catches INT and QUIT, so that it lives on to write the status.
cat > "$work_dir/run.sh" <<SCRIPT
trap : INT QUIT
"$BUILD_DIR/libexec/tesk/lha" x -n2 ZERO64.LZH ZERO.BIN
echo \$? > status
touch done
exec sleep 600
SCRIPT
for key in C-c 'C-\'; do
    rm -f "$work_dir/done" "$work_dir/status"
    # The pane's shell is run.sh's own, which the keys' signals do not end.
    start_session 80 25 "exec sh run.sh"
    for _ in $(seq 1 "$wait_steps"); do
        if ls -A "$work_dir" | grep -q '^\.lha-work-'; then break; fi
        sleep 0.05
    done
    ls -A "$work_dir" | grep -q '^\.lha-work-' || fail "lha's work file never appeared"
    send "$key"
    wait_for_file "$work_dir/done"
    expect_equal "$(cd "$work_dir" && ls -A | grep -v -e '^tmux' -e '^status$' -e '^done$' -e '^run.sh$' -e '\.LZH$')" "" "the files left after $key"
    if [ "$key" = C-c ]; then expected=130; else expected=131; fi
    expect_equal "$(cat "$work_dir/status")" "$expected" "lha's status after $key"
    end_session
done

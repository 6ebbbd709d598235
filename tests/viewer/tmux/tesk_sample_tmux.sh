#!/bin/bash
# tesk on the bundled sample, shown in teskv at 80 x 25 and 120 x 40: the
# converted Japanese text, its ruled lines aligned, and ESC back to the shell.
. "$(dirname "$0")/tmux_session.sh"
data="$DATA_DIR/viewer-tesk-sample"
cp "$DATA_DIR/../../samples/sample.oas" "$work_dir/sample.oas"

for size in 80x25 120x40; do
    rm -f "$work_dir/done"
    mkdir -p "$work_dir/tmp-$size"
    start_session "${size%x*}" "${size#*x}" \
        "TMP=$work_dir/tmp-$size $BUILD_DIR/bin/tesk -cm sample.oas; echo \$? > status; touch done; exec sleep 600"
    wait_for "TESK v0.24"
    expect_screen "$data/screen-$size.txt"
    send Escape
    wait_for_file "$work_dir/done"
    expect_equal "$(cat "$work_dir/status")" 0 "tesk's status at $size"
    expect_equal "$(ls "$work_dir/tmp-$size")" "" "the temporary file is gone after the viewer at $size"
    end_session
done

#!/bin/bash
# The console's layers by what their files include: the original machine's
# console (console/fmr/), the seam and its double know nothing of the Unix
# terminal behind it (console/terminal/), and the console never includes the
# programs above it.
set -u
cd "${SOURCE_DIR:?}"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for file in console/fmr/* console/console_screen.hpp console/double/*; do
    grep -Hn '#include "console/terminal/' "$file" && fail "$file reaches into the terminal layer"
done
for file in console/*/* console/*.hpp; do
    grep -HnE '#include "(viewer|converter|outside)/' "$file" && fail "$file includes a program"
done
# Every source of the console lies in one of its layers.
for file in console/*.cpp; do
    [ -e "$file" ] && fail "$file is in no layer"
done
[ "$failures" -eq 0 ] && echo "console layers: ok"
exit "$failures"

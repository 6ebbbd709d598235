#!/bin/sh
# Regenerates samples/sample.oas from samples/sample.description with the test
# fixture's document maker. $1: the build directory (default: build).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
cmake --build "$build" --target make_oasys_document >/dev/null
"$build/tests/fixture/make_oasys_document" "$here/sample.description" "$here/sample.oas"

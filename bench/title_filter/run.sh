#!/bin/sh
# One change of the search box on the real window over a catalogue of 100,000 songs, to the
# grid's first screen of rows, against isql-fb running the same SELECT, in one run. Builds nothing.
# usage: bench/title_filter/run.sh BUILD_DIR [--songs N] [--pattern TEXT] [--runs N] [--work DIR] [--isql PROGRAM]
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--songs N] [--pattern TEXT] [--runs N] [--work DIR] [--isql PROGRAM]" >&2
    exit 2
fi
build=$1
shift
program=$build/bench/title_filter/bench_title_filter
if [ ! -x "$program" ]; then
    echo "$0: $program is not built (cmake --build $build --target bench_title_filter)" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
"$program" "$@"

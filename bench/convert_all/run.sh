#!/bin/sh
# "Converter Tudo" over 10,000 songs of 4 KiB on the real window, against the plain loop (copy,
# copy with fsync, move) and the file-operation layer alone, in one run. Builds nothing.
# usage: bench/convert_all/run.sh BUILD_DIR [--songs N] [--bytes B] [--work DIR] [--genre]
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--songs N] [--bytes B] [--work DIR] [--genre]" >&2
    exit 2
fi
build=$1
shift
program=$build/bench/convert_all/bench_convert_all
if [ ! -x "$program" ]; then
    echo "$0: $program is not built (cmake --build $build --target bench_convert_all)" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
"$program" "$@"

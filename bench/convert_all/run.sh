#!/bin/sh
# "Converter Tudo" on the real window against plain loops in one run: a copy of 10,000 songs of
# 16 KiB against copy loops (one syncfs, fsync each file, bare) and a move of 50,000 songs
# against a bare rename loop. Builds nothing; see README.md for the options.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--copy-songs N] [--bytes B] [--move-songs N] [--move-bytes B] [--rounds N] [--work DIR] [--genre]" >&2
    exit 2
fi
build=$1
shift
program=$build/bench/convert_all/bench_convert_all
if [ ! -x "$program" ]; then
    echo "$0: $program is not built (cmake --build $build --target bench_convert_all)" >&2
    exit 1
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$program" "$@"

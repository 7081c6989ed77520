/*
 * Turns the command line into one call: make fills a folder with song files, and the other words
 * pick a PlainLoopKind for runPlainLoop, whose file count and seconds are printed as a rate. Exit
 * codes tell the cases apart: 0 for a finished run, 2 for a wrong command line and 1 for an
 * exception, whose text goes to standard error.
 */
#include "bench/file_copy/PlainLoop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: bench_plain_loop copy|copy-fsync|copy-syncfs|move SOURCE_DIR TARGET_DIR\n"
                 "       bench_plain_loop make DIR [COUNT=10000] [BYTES=4096]\n"
                 "copy or move every file of SOURCE_DIR into TARGET_DIR (which must exist) and\n"
                 "print the files, seconds and files per second; copy-fsync also flushes every\n"
                 "copy to disk, copy-syncfs all of them with one syncfs at the end; make fills\n"
                 "DIR with song files.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        // make is tested before the argument count because its last two arguments may be left out:
        // it works from three entries of argv up, while the other words need exactly four.
        if (argc >= 3 && std::strcmp(argv[1], "make") == 0) {
            const long count = argc > 3 ? std::atol(argv[3]) : 10000;
            const long bytes = argc > 4 ? std::atol(argv[4]) : 4096;
            makeSongFiles(argv[2], count, bytes);
            std::printf("made %ld files of %ld bytes in %s\n", count, bytes, argv[2]);
            return 0;
        }
        if (argc != 4)
            return usage();
        PlainLoopKind kind;
        if (std::strcmp(argv[1], "copy") == 0)
            kind = PlainLoopKind::Copy;
        else if (std::strcmp(argv[1], "copy-fsync") == 0)
            kind = PlainLoopKind::CopyFlushed;
        else if (std::strcmp(argv[1], "copy-syncfs") == 0)
            kind = PlainLoopKind::CopySyncedOnce;
        else if (std::strcmp(argv[1], "move") == 0)
            kind = PlainLoopKind::Move;
        else
            return usage();
        const PlainLoopResult result = runPlainLoop(kind, argv[2], argv[3]);
        // 10000 files in 2.5 s print as 4000 files/s; a run of zero seconds prints 0 instead of
        // dividing by it.
        std::printf("plain loop %s: %ld files in %.3f s (%.0f files/s)\n", argv[1], result.files,
                    result.seconds, result.seconds > 0 ? result.files / result.seconds : 0.0);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_plain_loop: %s\n", error.what());
        return 1;
    }
}

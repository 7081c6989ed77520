#pragma once

#include <filesystem>

// The least a program can do to copy or move every file of one folder into another, with the
// C++ library alone: the yardstick for loops that do more per file.
struct PlainLoopResult
{
    long files = 0;
    double seconds = 0;
};

// CopyFlushed also flushes every copy to disk, one by one; CopySyncedOnce flushes them all
// with one syncfs of the target's file system after the last copy.
enum class PlainLoopKind { Copy, CopyFlushed, CopySyncedOnce, Move };

PlainLoopResult runPlainLoop(PlainLoopKind kind, const std::filesystem::path &source,
                             const std::filesystem::path &target);

// Fills a folder with count files of the given size, named like stored songs ("00000001.mp3").
void makeSongFiles(const std::filesystem::path &folder, long count, long bytes);

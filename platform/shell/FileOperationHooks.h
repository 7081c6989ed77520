#pragma once

#include <QtGlobal>

#include <functional>

class QProgressDialog;

// Knobs of the copy loop, and a call after every chunk: tests use them to stop a copy at a
// known point instead of racing the clock.
struct FileOperationHooks
{
    qint64 chunkBytes = qint64(16) << 20;
    int progressDelayMs = 1000;   // the progress dialog appears once a copy has run this long
    // After every chunk; progress is null while the dialog is not shown yet.
    std::function<void(qint64 copied, qint64 total, QProgressDialog *progress)> afterChunk;
};

const FileOperationHooks &fileOperationHooks();

// Replaces the hooks and returns the previous ones.
FileOperationHooks setFileOperationHooks(FileOperationHooks hooks);

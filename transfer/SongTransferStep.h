#pragma once

#include "platform/runtime/FileStatus.h"

#include <QString>

#include <functional>

// What the step reads, each time afresh: the window's boxes and the song of the current row.
class SongTransferInputs
{
public:
    virtual ~SongTransferInputs() = default;
    virtual QString originFolder() const = 0;
    virtual QString destinationFolder() const = 0;
    virtual bool genreSubfolders() const = 0;
    virtual bool keepOriginals() const = 0;
    virtual QString deviceCode() const = 0;
    virtual QString title() const = 0;
    virtual QString performer() const = 0;
    virtual QString extension() const = 0;
    virtual QString genreName() const = 0;
};

enum class SongTransferOutcome { Skipped, Converted, Failed };

// source: the look at the stored file that found it.
using FileOperation = std::function<void(const QString &word, const FileStatus &source, const QString &target)>;

// One song: find its stored file, name it anew, make its genre folder when asked for, and copy
// or move it. An exception from building the target or from the file operation is the song's
// failure; one from reading the inputs or making the folder leaves the step.
// genreSubfolderPart belongs to the command's run and carries over from song to song.
SongTransferOutcome runSongTransferStep(const SongTransferInputs &inputs, QString &genreSubfolderPart,
                                        const FileOperation &operacaoArquivo);
